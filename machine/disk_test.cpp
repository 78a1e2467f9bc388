#include "machine/disk.h"

#include <gtest/gtest.h>

namespace dospc {
namespace {

TEST(DiskService, ParametersPackCylinderAndSectorIntoCx) {
  std::vector<DiskGeometry> disks = {{1024, 16, 63, 0}, {615, 4, 17, 0}};
  DiskRegs r{0x0800, 0, 0x0081, false};
  disk_service(disks, r);
  EXPECT_FALSE(r.carry);
  EXPECT_EQ(r.ax, 0);
  // highest cylinder 614 = 266h: CH = 66h, CL bits 6-7 = 2, sectors 17.
  EXPECT_EQ(r.cx, 0x6691);
  EXPECT_EQ(r.dx, 0x0302);  // highest head 3, two disks
  r = {0x0800, 0, 0x0080, false};
  disk_service(disks, r);
  EXPECT_EQ(r.cx, 0xFFFF);  // cylinder 1023, 63 sectors
}

TEST(DiskService, SeekMovesTheHeadsOfThatDriveOnly) {
  std::vector<DiskGeometry> disks = {{1024, 16, 63, 0}, {615, 4, 17, 0}};
  DiskRegs r{0x0C00, 0x6691, 0x0081, false};
  disk_service(disks, r);
  EXPECT_FALSE(r.carry);
  EXPECT_EQ(disks[1].head_cylinder, 614);
  EXPECT_EQ(disks[0].head_cylinder, 0);
  r = {0x0C00, 0xFFFF, 0x0081, false};  // cylinder 1023 does not exist on drive 81h
  disk_service(disks, r);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(disks[1].head_cylinder, 614);
}

TEST(DiskService, NoDisksAndUnknownCalls) {
  std::vector<DiskGeometry> none;
  DiskRegs r{0x0800, 0, 0x0080, false};
  disk_service(none, r);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.dx & 0xFF, 0);  // the count is still reported
  r = {0x0D00, 0, 0x0080, false};
  disk_service(none, r);
  EXPECT_TRUE(r.carry);
  std::vector<DiskGeometry> one = {{1024, 16, 63, 0}};
  r = {0x0200, 0, 0x0080, false};  // reading sectors is not offered
  disk_service(one, r);
  EXPECT_TRUE(r.carry);
}

}  // namespace
}  // namespace dospc
