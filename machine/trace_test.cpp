#include "machine/trace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "testsupport/run_program.h"

namespace dospc {
namespace {

// Every event is in the file as soon as it is written, except the lines of
// polls, which wait for the next other event; the order stays.
TEST(Trace, EventsReachTheFileAtOncePollsWithTheNext) {
  std::string path = testing::make_scratch_dir() + "/trace.jsonl";
  Trace trace;
  ASSERT_TRUE(trace.open(path));
  trace.event(1, "gfx_open", {trace_num("driver", 9), trace_num("mode", 2)});
  EXPECT_EQ(testing::read_file(path), "{\"t\":1,\"ev\":\"gfx_open\",\"driver\":9,\"mode\":2}\n");
  trace.event(2, "int33", {trace_obj("in", {{"ax", 3}})}, TraceWrite::with_next);
  EXPECT_EQ(testing::read_file(path).find("int33"), std::string::npos);
  trace.event(3, "exit", {trace_num("code", 0)});
  EXPECT_EQ(testing::read_file(path),
            "{\"t\":1,\"ev\":\"gfx_open\",\"driver\":9,\"mode\":2}\n"
            "{\"t\":2,\"ev\":\"int33\",\"in\":{\"ax\":3}}\n"
            "{\"t\":3,\"ev\":\"exit\",\"code\":0}\n");
  trace.event(4, "int33", {}, TraceWrite::with_next);
  trace.close();  // the close writes what is held
  EXPECT_TRUE(testing::read_file(path).ends_with("{\"t\":4,\"ev\":\"int33\"}\n"));
  EXPECT_EQ(trace.failure(), "");
}

// Held poll lines reach the file while the program waits, without a
// further event, once they have been held 100 ms.
TEST(Trace, HeldLinesAreWrittenWhenDue) {
  std::string path = testing::make_scratch_dir() + "/trace.jsonl";
  Trace trace;
  ASSERT_TRUE(trace.open(path));
  trace.event(1, "int33", {}, TraceWrite::with_next);
  trace.write_due();
  EXPECT_EQ(testing::read_file(path), "");
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  trace.write_due();
  EXPECT_EQ(testing::read_file(path), "{\"t\":1,\"ev\":\"int33\"}\n");
}

TEST(Trace, FirstFailedWriteIsKeptAndLaterEventsDropped) {
  Trace trace;
  ASSERT_TRUE(trace.open("/dev/full"));
  trace.event(1, "int33", {}, TraceWrite::with_next);
  EXPECT_EQ(trace.failure(), "");
  trace.event(2, "print", {trace_num("bytes", 12)});
  EXPECT_EQ(trace.failure(), "No space left on device");
  trace.event(3, "exit", {trace_num("code", 0)});
  trace.close();
  EXPECT_EQ(trace.failure(), "No space left on device");
  EXPECT_EQ(trace.path(), "/dev/full");
}

}  // namespace
}  // namespace dospc
