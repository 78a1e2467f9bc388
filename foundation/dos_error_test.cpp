/*
 * Checks dos_error_from_errno against a table of errno values and paths. ENOENT is tried three
 * ways: a name without a slash (its folder is the current one), a missing file in an existing
 * folder, and a path whose folder is missing.
 */
#include "foundation/dos_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace dospc {
namespace {

TEST(DosError, MapsHostErrorsOntoDosNumbers) {
  std::string tmp = std::filesystem::temp_directory_path().string();
  struct Case {
    int err;
    std::string path;
    int code;
  };
  const Case cases[] = {
      {ENOENT, "BILD.PRT", 2},              // the current folder exists
      {ENOENT, tmp + "/nofile", 2},
      {ENOENT, tmp + "/nofolder/x/y", 3},
      {ENOTDIR, "a/b", 3},
      {EMFILE, "x", 4},
      {ENFILE, "x", 4},
      {EACCES, "x", 5},
      {EPERM, "x", 5},
      {EROFS, "x", 5},
      {EISDIR, "x", 5},
      {ENOSPC, "x", 101},
      {EIO, "x", 31},
  };
  for (const Case& c : cases) {
    // Each failure is tagged with its case's errno and path.
    SCOPED_TRACE(::testing::Message() << "errno " << c.err << " " << c.path);
    EXPECT_EQ(dos_error_from_errno(c.err, c.path), c.code);
  }
}

}  // namespace
}  // namespace dospc
