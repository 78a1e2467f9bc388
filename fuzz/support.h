// Small helpers the fuzz targets share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "testsupport/pieces.h"

namespace dospc::fuzz {

// A file in memory with a path that opens it (/proc/self/fd/N), for units
// that read a named file: nothing touches the disk, and it is gone with the
// object.
class MemoryFile {
 public:
  explicit MemoryFile(std::span<const uint8_t> bytes);
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

// A folder of this process's own for files a target writes (snapshots),
// removed when the process ends; empty_folder clears it between inputs.
const std::string& scratch_folder();
void empty_folder(const std::string& dir);

// Hands input to units that read a stream as it comes, in pieces.
using testing::in_pieces;

}  // namespace dospc::fuzz
