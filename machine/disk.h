// The BIOS fixed-disk service (interrupt 13h) over a table of emulated hard
// disks. Only the geometry exists; there is no data and nothing ever reaches
// a real disk. Functions: 08h read drive parameters, 0Ch seek, 0Dh reset.
#pragma once

#include <cstdint>
#include <vector>

namespace dospc {

struct DiskGeometry {
  int cylinders = 0;  // 1..1024
  int heads = 0;      // 1..255
  int sectors = 0;    // sectors per track, 1..63
  int head_cylinder = 0;  // where the heads stand now (changed by seek)
};

// The 16-bit registers the disk service reads and writes, and the carry flag
// it sets on failure.
struct DiskRegs {
  uint16_t ax = 0, cx = 0, dx = 0;
  bool carry = false;
};

// Carries out one interrupt 13h call on the given disks. AH selects the
// function, DL the drive (80h is the first hard disk). Unknown functions and
// drives answer with carry set and an error status in AH.
void disk_service(std::vector<DiskGeometry>& disks, DiskRegs& regs);

}  // namespace dospc
