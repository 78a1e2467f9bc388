/*
 * Tests the printer port with sinks that record what they are given. The tests check which byte 12
 * ends a job inside ESC/P commands and their data, and that two buffers' worth of bytes reach the
 * sink in order and are counted. They check that bytes stored through the fast lane join the
 * stream in their place, that job ends follow their bytes once per job, and that a failed sink is
 * written to only once.
 */
#include "machine/printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dospc {
namespace {

// Appends each write to the caller's vector and answers with ok, so a test can make the sink fail;
// job_ends records the output size at each end_job.
class Collect : public PrinterSink {
 public:
  explicit Collect(std::vector<uint8_t>& out, bool ok = true) : out_(out), ok_(ok) {}
  bool write(const uint8_t* data, std::size_t size) override {
    out_.insert(out_.end(), data, data + size);
    ++writes;
    return ok_;
  }
  void end_job() override { job_ends.push_back(out_.size()); }
  int writes = 0;
  std::vector<std::size_t> job_ends;  // bytes written when each job ended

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
  // Each case lists the offsets at which put_byte reports a job end. For example, in the 24-needle
  // case the count 2, 0 makes bytes 5 to 10 image data (two columns of three bytes), so only byte
  // 11 ends the job.
  const Case cases[] = {
      {"plain", std::string("\r\n\x0c", 3), {2}},
      {"24-needle data", std::string("\x1b*\x27\x02\x00\x0c\x0c\x0c\x0c\x0c\x0c\x0c", 12), {11}},
      {"8-needle data", std::string("\x1b*\x00\x02\x00\x0c\x0c\x0c", 8), {7}},
      {"ESC K data", std::string("\x1bK\x01\x00\x0c\x0c", 6), {5}},
      {"parameter", std::string("\x1b" "A\x0c\x0c", 4), {3}},
      {"reset", std::string("\x1b@\x0c", 3), {2}},
      // A byte 12 among parameters or data of a command ends nothing.
      {"ESC f takes two", std::string("\x1b" "f\x01\x0c\x0c", 5), {4}},
      {"ESC C n takes one", std::string("\x1b" "C\x42\x0c", 4), {3}},
      {"ESC C NUL n takes two", std::string("\x1b" "C\x00\x0c\x0c", 5), {4}},
      {"counted ESC (", std::string("\x1b(V\x02\x00\x0c\x0c\x0c", 8), {7}},
      {"tab stops to their NUL", std::string("\x1b" "D\x08\x0c\x00\x0c", 6), {5}},
      {"downloaded characters", std::string("\x1b&\x00\x41\x42\x00\x01\x00\x0c\x0c\x0c"
                                            "\x0c\x01\x00\x0c\x0c\x0c\x0c", 18), {17}},
      {"9-needle image", std::string("\x1b^\x00\x01\x00\x0c\x0c\x0c", 8), {7}},
      {"unknown command takes none", std::string("\x1b~\x0c", 3), {2}},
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
  // Two full buffers and ten bytes, so put_byte flushes twice on the way; i * 31 keeps
  // neighbouring bytes distinct, so a byte out of order would show.
  for (std::size_t i = 0; i < PrinterPort::kBufferSize * 2 + 10; ++i) {
    sent.push_back(static_cast<uint8_t>(i * 31));
    port.put_byte(sent.back());
  }
  // Counts every byte put, whether flushed or still buffered; a second call finds nothing new.
  EXPECT_EQ(port.take_unreported(), sent.size());
  EXPECT_EQ(port.take_unreported(), 0u);
  EXPECT_TRUE(port.flush());
  EXPECT_EQ(out, sent);
}

// Sends a byte as printer_put_byte does: through the lane while it is open.
bool put_through_lane(PrinterPort& port, uint8_t b) {
  // While the lane is open, the byte goes in with a bare store. Otherwise put_byte follows the
  // stream and, unless the byte ended a job, open_lane may lend room for image data the byte
  // announced.
  if (g_printer_lane.next != g_printer_lane.end) {
    *g_printer_lane.next++ = b;
    return false;
  }
  bool job_end = port.put_byte(b);
  if (!job_end) port.open_lane();
  return job_end;
}

TEST(PrinterPort, LaneBytesJoinTheStreamInOrder) {
  // The count 30h, 75h is 7530h = 30000 columns of three bytes, 90000 data bytes, past the
  // 65536-byte buffer. The lane fills, the next byte's put_byte takes it in and flushes, and the
  // lane opens again.
  std::vector<uint8_t> out, sent = {27, '*', 39, 0x30, 0x75};  // 30000 columns, past the buffer
  // i % 13 puts a 12 every thirteen bytes, and none of them may end a job.
  for (int i = 0; i < 90000; ++i) sent.push_back(static_cast<uint8_t>(i % 13));  // many 12s
  sent.insert(sent.end(), {13, 10, 12});
  {
    PrinterPort port;
    port.attach(std::make_unique<Collect>(out));
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < sent.size(); ++i)
      if (put_through_lane(port, sent[i])) ends.push_back(i);
    EXPECT_EQ(ends, std::vector<std::size_t>{sent.size() - 1});
    // A second image header with a count of 100 columns; after it the lane is open, so the byte 7
    // goes in by a store and not through put_byte.
    put_through_lane(port, 27);
    put_through_lane(port, '*');
    put_through_lane(port, 39);
    put_through_lane(port, 100);
    put_through_lane(port, 0);
    put_through_lane(port, 7);  // the lane is open now
    // take_unreported closes the lane first, so the stored byte is counted.
    EXPECT_EQ(port.take_unreported(), sent.size() + 6);
    port.flush();
  }
  // The port's destructor calls close_lane, which empties the global lane.
  EXPECT_EQ(g_printer_lane.next, g_printer_lane.end) << "a port that goes away closes its lane";
  sent.insert(sent.end(), {27, '*', 39, 100, 0, 7});
  EXPECT_EQ(out, sent);
}

// A job's end reaches the sink after all its bytes, once per job: an end
// with no byte since the last one (the program's end after a form feed) is
// no job.
TEST(PrinterPort, JobEndsReachTheSinkAfterTheirBytes) {
  std::vector<uint8_t> out;
  PrinterPort port;
  auto sink = std::make_unique<Collect>(out);
  Collect* raw = sink.get();
  port.attach(std::move(sink));
  feed(port, "ab");
  EXPECT_TRUE(port.end_job());
  // No byte came since the last end, so no second job end reaches the sink.
  EXPECT_TRUE(port.end_job());
  feed(port, "c");
  port.end_job();
  // Each end records the output size at that moment: 2 after "ab", 3 after "c".
  EXPECT_EQ(raw->job_ends, (std::vector<std::size_t>{2, 3}));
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
  // The first false sets failed_ for good, so the second flush skips write; flushed_ still counts
  // the dropped byte.
  EXPECT_EQ(raw->writes, 1);
  EXPECT_EQ(port.take_unreported(), 2u);  // still counted as printed
}

}  // namespace
}  // namespace dospc
