#include "machine/printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dospc {
namespace {

class Collect : public PrinterSink {
 public:
  explicit Collect(std::vector<uint8_t>& out, bool ok = true) : out_(out), ok_(ok) {}
  bool write(const uint8_t* data, std::size_t size) override {
    out_.insert(out_.end(), data, data + size);
    ++writes;
    return ok_;
  }
  int writes = 0;

 private:
  std::vector<uint8_t>& out_;
  bool ok_;
};

// Feeds the bytes; returns the offsets at which a print job ended.
std::vector<std::size_t> feed(PrinterPort& port, const std::string& bytes) {
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (port.put_byte(static_cast<uint8_t>(bytes[i]))) ends.push_back(i);
  return ends;
}

TEST(PrinterPort, FormFeedEndsAJobOnlyOutsideImageData) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::size_t> ends;
  };
  const Case cases[] = {
      {"plain", std::string("\r\n\x0c", 3), {2}},
      {"24-needle data", std::string("\x1b*\x27\x02\x00\x0c\x0c\x0c\x0c\x0c\x0c\x0c", 12), {11}},
      {"8-needle data", std::string("\x1b*\x00\x02\x00\x0c\x0c\x0c", 8), {7}},
      {"ESC K data", std::string("\x1bK\x01\x00\x0c\x0c", 6), {5}},
      {"parameter", std::string("\x1b" "A\x0c\x0c", 4), {3}},
      {"reset", std::string("\x1b@\x0c", 3), {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrinterPort port;
    EXPECT_EQ(feed(port, c.bytes), c.ends);
  }
}

TEST(PrinterPort, BytesArriveInOrderAndAreCounted) {
  std::vector<uint8_t> out;
  PrinterPort port;
  port.attach(std::make_unique<Collect>(out));
  std::vector<uint8_t> sent;
  for (std::size_t i = 0; i < PrinterPort::kBufferSize * 2 + 10; ++i) {
    sent.push_back(static_cast<uint8_t>(i * 31));
    port.put_byte(sent.back());
  }
  EXPECT_EQ(port.take_unreported(), sent.size());
  EXPECT_EQ(port.take_unreported(), 0u);
  EXPECT_TRUE(port.flush());
  EXPECT_EQ(out, sent);
}

TEST(PrinterPort, FailedSinkGetsNothingMore) {
  std::vector<uint8_t> out;
  PrinterPort port;
  auto sink = std::make_unique<Collect>(out, false);
  Collect* raw = sink.get();
  port.attach(std::move(sink));
  port.put_byte(1);
  EXPECT_FALSE(port.flush());
  port.put_byte(2);
  EXPECT_FALSE(port.flush());
  EXPECT_EQ(raw->writes, 1);
  EXPECT_EQ(port.take_unreported(), 2u);  // still counted as printed
}

}  // namespace
}  // namespace dospc
