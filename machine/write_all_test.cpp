#include "machine/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace dospc {
namespace {

std::string read_some(int fd, std::size_t most) {
  std::string bytes(most, '\0');
  ssize_t n = ::read(fd, bytes.data(), most);
  bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return bytes;
}

// A pipe that takes no more (a terminal that is not reading, set
// non-blocking) stops the writing with EAGAIN after the part it took; the
// caller goes on from there once it is read, and the bytes arrive whole
// and in order.
TEST(WriteAll, FullPipeStopsWithWhatItTookAndTheRestFollows) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_NONBLOCK), 0);
  std::string data;
  for (int i = 0; data.size() < 200000; ++i) data += std::to_string(i) + ',';
  std::size_t done = write_all(fds[1], data);
  EXPECT_EQ(errno, EAGAIN);
  ASSERT_GT(done, 0u);
  ASSERT_LT(done, data.size());
  std::string received;
  while (done < data.size()) {
    received += read_some(fds[0], 1 << 16);
    done += write_all(fds[1], std::string_view(data).substr(done));
  }
  for (std::string part; !(part = read_some(fds[0], 1 << 16)).empty();) received += part;
  EXPECT_EQ(received, data);
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(WriteAll, FailureSaysWhy) {
  int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  EXPECT_EQ(write_all(fd, "bytes"), 0u);
  EXPECT_EQ(errno, ENOSPC);
  ::close(fd);
}

}  // namespace
}  // namespace dospc
