// blinkdemo: shows what attribute bit 7 does, switching the display's
// blink-enable bit off and on again.
#pragma once

namespace blinkdemo {

// The program's main block.
void blinkdemo_main();

}  // namespace blinkdemo
