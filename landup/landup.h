// landup: parks the heads of every hard disk on its highest cylinder, then
// waits for the machine to be switched off or for three Returns.
#pragma once

namespace landup {

// The program's main block.
void landup_main();

}  // namespace landup
