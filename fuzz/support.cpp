/*
 * Gives fuzz targets files without touching disk: MemoryFile writes the input into an anonymous
 * memfd, names it by its /proc/self/fd path and closes it with the object; the scratch folder
 * serves every input and is cleared between them.
 */
#include "fuzz/support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>

#include "fuzz/targets.h"
#include "machine/write_all.h"
#include "testsupport/run_program.h"

namespace dospc::fuzz {

MemoryFile::MemoryFile(std::span<const uint8_t> bytes) {
  fd_ = ::memfd_create("fuzz-input", 0);
  expect(fd_ >= 0, "memfd_create");
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  expect(write_all(fd_, text) == text.size(), "writing the memory file");
  path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryFile::~MemoryFile() { ::close(fd_); }

const std::string& scratch_folder() {
  // A function-local static, so the folder is made on the first call only and shared afterwards.
  static const std::string dir = testing::make_scratch_dir();
  return dir;
}

void empty_folder(const std::string& dir) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace dospc::fuzz
