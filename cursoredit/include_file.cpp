// The include file: the edited shape as a Pascal typed constant of type
// Maskrecord, five lines of CP437 text ended by CR LF.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "cursoredit/cursoredit.h"
#include "foundation/console.h"
#include "foundation/dos_error.h"
#include "foundation/dos_file.h"
#include "foundation/graphics.h"
#include "foundation/runtime.h"

using namespace dospc;

namespace cursoredit {
namespace {

constexpr const char* hex_digits = "0123456789ABCDEF";
constexpr std::size_t max_name = 8;
constexpr const char* name_prompt = "Eingabe Cursorname : ";
constexpr const char* file_ending = ".inc";
constexpr const char* line_end = "\r\n";

// A number right-aligned in 2 columns.
std::string two_columns(uint16_t n) {
  std::string digits = std::to_string(n);
  return digits.size() < 2 ? " " + digits : digits;
}

// The entries of mask k: a line end before words 0 and 8, then "$", the
// word and "," for words 0 to 14, one write each.
void add_mask_entries(std::vector<std::string>& writes, int k) {
  for (int w = 0; w < 15; ++w) {
    if (w == 0 || w == 8) writes.push_back(line_end);
    writes.push_back("$" + hex4(edit_cursor.mask[k][w]) + ",");
  }
}

// What the file gets, write by write, as the original wrote it.
std::vector<std::string> include_file_writes() {
  std::vector<std::string> writes;
  writes.push_back(cursor_name + "Cursor : Maskrecord = (mask:((");
  add_mask_entries(writes, 0);
  writes.push_back("$" + hex4(edit_cursor.mask[0][15]) + "),(");
  add_mask_entries(writes, 1);
  writes.push_back("$" + hex4(edit_cursor.mask[1][15]) + "));x:" + two_columns(edit_cursor.x) +
                   ";y:" + two_columns(edit_cursor.y) + ");");
  writes.push_back(line_end);
  return writes;
}

// The text file: each operation is tested at once, and the first failure
// stops the program with its DOS error number; what was written stays.
class IncludeFile {
 public:
  explicit IncludeFile(const std::string& name) : path_(host_file_name(name)) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) fail(errno);
  }
  IncludeFile(const IncludeFile&) = delete;
  IncludeFile& operator=(const IncludeFile&) = delete;

  void write(const std::string& text) {
    ssize_t n;
    do n = ::write(fd_, text.data(), text.size());
    while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(text.size())) return;
    int err = errno;
    ::close(fd_);
    if (n >= 0 || err == ENOSPC) runtime_error(dos_error::kDiskWriteError, "write_include_file");
    fail(err);
  }

  void close() {
    if (::close(fd_) != 0) fail(errno);
  }

 private:
  [[noreturn]] void fail(int err) {
    runtime_error(dos_error_from_errno(err, path_), "write_include_file");
  }

  std::string path_;
  int fd_ = -1;
};

}  // namespace

std::string cursor_name;

std::string hex4(uint16_t word) {
  std::string result;
  for (int i = 0; i < 4; ++i) {
    result.insert(result.begin(), hex_digits[word & 0x0F]);
    word = static_cast<uint16_t>(word >> 4);
  }
  return result;
}

void write_include_file() {
  gfx_close();
  con_write(name_prompt);
  cursor_name = con_read_line(max_name);
  IncludeFile file(cursor_name + file_ending);
  for (const std::string& text : include_file_writes()) file.write(text);
  file.close();
  program_exit(0);
}

}  // namespace cursoredit
