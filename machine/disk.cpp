/*
 * Dispatches interrupt 13h calls on AH to three handlers that find the drive from DL and report
 * through set_status, which puts the status in AH, clears AL and sets carry when it is non-zero.
 */
#include "machine/disk.h"

namespace dospc {
namespace {

constexpr uint8_t kBadCommand = 0x01;
constexpr uint8_t kSeekFailed = 0x40;
constexpr uint8_t kDriveNotReady = 0xAA;

void set_status(DiskRegs& regs, uint8_t status) {
  regs.ax = static_cast<uint16_t>(status << 8);
  regs.carry = status != 0;
}

DiskGeometry* drive_of(std::vector<DiskGeometry>& disks, uint16_t dx) {
  unsigned dl = dx & 0xFF;
  if (dl < 0x80 || dl - 0x80 >= disks.size()) return nullptr;
  return &disks[dl - 0x80];
}

// Function 08h. CX packs the highest cylinder (low 8 bits in CH, high 2 in
// bits 6-7 of CL) and the highest sector (bits 0-5 of CL); DH is the highest
// head and DL the number of hard disks.
void read_parameters(std::vector<DiskGeometry>& disks, DiskRegs& regs) {
  uint16_t count = static_cast<uint16_t>(disks.size() > 255 ? 255 : disks.size());
  DiskGeometry* d = drive_of(disks, regs.dx);
  if (!d) {
    regs.cx = 0;
    // An unknown drive still gets the disk count in DL, so with no disks the count reads 0.
    regs.dx = count;
    set_status(regs, kDriveNotReady);
    return;
  }
  unsigned max_cyl = static_cast<unsigned>(d->cylinders - 1);
  // Example: 1024 cylinders and 17 sectors give max_cyl 1023 (0x3FF), CH 0xFF and CL 0xC0 | 17 =
  // 0xD1, so CX is 0xFFD1.
  unsigned cl = ((max_cyl >> 2) & 0xC0) | (static_cast<unsigned>(d->sectors) & 0x3F);
  regs.cx = static_cast<uint16_t>((max_cyl & 0xFF) << 8 | cl);
  regs.dx = static_cast<uint16_t>((d->heads - 1) << 8 | count);
  set_status(regs, 0);
}

void seek(std::vector<DiskGeometry>& disks, DiskRegs& regs) {
  DiskGeometry* d = drive_of(disks, regs.dx);
  if (!d) return set_status(regs, kDriveNotReady);
  // Unpacks CX as function 08h packs it: 0xFFD1 gives cylinder 1023, so the CX returned there
  // seeks to the highest cylinder.
  int cylinder = (regs.cx >> 8) | ((regs.cx & 0xC0) << 2);
  int head = regs.dx >> 8;
  if (cylinder >= d->cylinders || head >= d->heads) return set_status(regs, kSeekFailed);
  d->head_cylinder = cylinder;
  set_status(regs, 0);
}

void reset(std::vector<DiskGeometry>& disks, DiskRegs& regs) {
  if (!drive_of(disks, regs.dx)) return set_status(regs, kDriveNotReady);
  // Every disk's heads return to cylinder 0, but DL must still name an existing drive.
  for (DiskGeometry& d : disks) d.head_cylinder = 0;
  set_status(regs, 0);
}

}  // namespace

void disk_service(std::vector<DiskGeometry>& disks, DiskRegs& regs) {
  switch (regs.ax >> 8) {
    case 0x08: return read_parameters(disks, regs);
    case 0x0C: return seek(disks, regs);
    case 0x0D: return reset(disks, regs);
    default: return set_status(regs, kBadCommand);
  }
}

}  // namespace dospc
