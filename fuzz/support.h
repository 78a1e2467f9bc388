// Small helpers the fuzz targets share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <span>
#include <string>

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

// Hands the bytes to take in pieces of the given size (the last one may be
// shorter), for units that read a stream as it comes.
template <class F>
void in_pieces(std::span<const uint8_t> bytes, std::size_t piece, F&& take) {
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    take(bytes.subspan(at, std::min(piece, bytes.size() - at)));
}

}  // namespace dospc::fuzz
