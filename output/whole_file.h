// Output files written whole or not at all. A snapshot, a rendered page or
// a PDF goes first to a temporary file in the same folder, which takes the
// file's name only once every byte was written and the file closed; a write
// that fails half-way (a full disk, a file size limit) leaves the earlier
// file of that name as it was and no temporary file behind.
//
// A name that is a symbolic link is followed, so the link stays and its
// target is replaced. A name that is no regular file (a device such as
// /dev/null, a fifo) is written in place: there is nothing to keep.
// The programs' own files (.inc, BILD.PRT, the printer stream) are not
// written this way but as the programs write them.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace dospc {

class WholeFile {
 public:
  // Opens the temporary file (or the device) for writing. When that fails,
  // stream() is null and commit() returns the reason.
  explicit WholeFile(const std::string& path);
  // Removes the temporary file unless commit() put it in place.
  ~WholeFile();
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  // Where the bytes go; null when the file could not be opened.
  std::FILE* stream() const { return file_; }
  // Notes that a write into stream() failed with errno error (a writer
  // whose failure stdio does not see, such as a library's callback); the
  // first such error is the reason commit() gives.
  void failed(int error);
  // Closes the file and gives it its name. Returns true when every byte is
  // in place; otherwise false with why set to the system's reason ("No space
  // left on device", "File too large"), and the earlier file stays.
  bool commit(std::string& why);

 private:
  std::string path_;       // the name the file gets
  std::string temporary_;  // empty when written in place
  std::FILE* file_ = nullptr;
  int error_ = 0;          // the first failure
  bool committed_ = false;
};

// Writes data as the whole file at path. Returns true, or false with the
// system's reason in why.
bool write_whole_file(const std::string& path, std::string_view data, std::string& why);

}  // namespace dospc
