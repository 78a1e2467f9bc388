// Moving the picture out of memory: the printer stream and the picture file.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/dos_error.h"
#include "foundation/runtime.h"
#include "foundation/services.h"
#include "prngraph/prngraph.h"

namespace prngraph {
namespace {

constexpr int kPasses = kBands / 3;

inline void send_byte(uint8_t b) { dospc::printer_put_byte(b); }

template <std::size_t N>
void send_seq(const std::array<uint8_t, N>& seq) {
  for (uint8_t b : seq) send_byte(b);
}

// Sends one pass: three bands interleaved column by column, upper band first.
void send_pass(int p) {
  const uint8_t* upper = band_table[3 * p];
  const uint8_t* middle = band_table[3 * p + 1];
  const uint8_t* lower = band_table[3 * p + 2];
  send_seq(seq_bit_image);
  for (int x = 0; x < kColumns; ++x) {
    send_byte(upper[x]);
    send_byte(middle[x]);
    send_byte(lower[x]);
  }
  send_byte(13);
  send_byte(10);
}

[[noreturn]] void file_error(int err, const std::string& name, const char* where) {
  dospc::runtime_error(dospc::dos_error_from_errno(err, name), where);
}

// A name the host cannot pass on (a NUL inside) names no file.
bool passable(const std::string& name) { return name.find('\0') == std::string::npos; }

// Opens the picture file for loading; -1 if it cannot be opened as a file.
int open_for_loading(const std::string& name) {
  if (!passable(name)) return -1;
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {  // a folder is no file to DOS
    ::close(fd);
    return -1;
  }
  return fd;
}

// Moves size bytes with as many calls as the host needs (one for a regular
// file). Returns the bytes moved, fewer at the end of the file or on a full
// disk, or -1 with errno when nothing could be moved.
template <class Call>
ssize_t move_full(Call call, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = call(done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return done > 0 ? static_cast<ssize_t>(done) : -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

ssize_t write_band(int fd, const uint8_t* band) {
  return move_full([&](std::size_t at, std::size_t n) { return ::write(fd, band + at, n); }, kBandBytes);
}

ssize_t read_band(int fd, uint8_t* band) {
  return move_full([&](std::size_t at, std::size_t n) { return ::read(fd, band + at, n); }, kBandBytes);
}

}  // namespace

void plot_buffer() {
  if (!buffer_allocated) return;
  send_byte(10);
  send_seq(seq_line_spacing);
  for (int p = 0; p < kPasses; ++p) send_pass(p);
  send_seq(seq_reset_spacing);
  send_byte(12);
}

void save_buffer(const std::string& name) {
  if (!buffer_allocated) return;
  if (!passable(name)) dospc::runtime_error(dospc::dos_error::kPathNotFound, "save_buffer");
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) file_error(errno, name, "save_buffer");
  for (uint8_t* band : band_table) {
    ssize_t n = write_band(fd, band);
    if (n == kBandBytes) continue;
    int err = errno;
    ::close(fd);
    if (n >= 0 || err == ENOSPC || err == EDQUOT || err == EFBIG)
      dospc::runtime_error(dospc::rte::kWriteShort, "save_buffer");
    file_error(err, name, "save_buffer");
  }
  if (::close(fd) != 0) file_error(errno, name, "save_buffer");
}

void load_buffer(const std::string& name) {
  if (!buffer_allocated) return;
  int fd = open_for_loading(name);
  buffer_loaded = fd >= 0;
  if (!buffer_loaded) return;
  for (uint8_t* band : band_table) {
    ssize_t n = read_band(fd, band);
    if (n == kBandBytes) continue;
    int err = errno;
    ::close(fd);
    if (n >= 0) dospc::runtime_error(dospc::rte::kReadShort, "load_buffer");
    file_error(err, name, "load_buffer");
  }
  ::close(fd);
}

}  // namespace prngraph
