// The console's line editor and number reader, driven by typed keys.
//
// Input: a mode byte (which read), a place byte (the text window and the
// cursor's start), then the keys: one byte a character, E0h and a scan code a
// key without a character, 03h Ctrl-Break. The text as a whole is also one
// number for con_parse_real.
#include <string_view>

#include "foundation/console.h"
#include "foundation/platform.h"
#include "fuzz/targets.h"
#include "host/keys.h"
#include "testsupport/fake_host.h"

namespace dospc::fuzz {
namespace {

constexpr uint8_t kExtendedPrefix = 0xE0, kCtrlBreak = 0x03;
constexpr int kExitTypedOut = 124;  // as the hosts end a program that waits for input that never comes

// Feeds the next key whenever the program has read the ones before.
struct Typist {
  std::span<const uint8_t> keys;
  std::size_t next = 0;

  void operator()(Machine& m) {
    if (!m.keyboard.empty()) return;
    if (next >= keys.size()) program_exit(kExitTypedOut);
    uint8_t b = keys[next++];
    if (b == kExtendedPrefix && next < keys.size()) m.keyboard.push(bios_key(keys[next++], 0));
    else if (b == kCtrlBreak) m.keyboard.press_ctrl_break();
    else m.keyboard.push(bios_key_for_char(b));
  }
};

void read_as(uint8_t mode) {
  double a = 0, b = 0, c = 0;
  switch (mode % 4) {
    case 0: con_read_line(a, b, c); break;
    case 1: {
      std::size_t max = mode >> 2;
      expect(con_read_line(max).size() <= max, "a text line is cut to its maximum");
      break;
    }
    case 2:
      con_read_line();
      con_read_line(a);
      break;
    case 3:
      for (;;) con_read_key();
  }
}

}  // namespace

void fuzz_console(const uint8_t* data, std::size_t size) {
  double value = 0;
  con_parse_real(std::string_view(reinterpret_cast<const char*>(data), size), value);
  if (size < 2) return;
  testing::FakeHost& host = testing::install_fake_platform();
  host.on_pump = Typist{std::span<const uint8_t>(data + 2, size - 2)};
  uint8_t mode = data[0], place = data[1];
  testing::run_as_program([&] {
    // A narrow window at the bottom right makes the echo wrap and scroll.
    int width = 1 + (place & 0x0F) * 5;
    con_window(81 - width, 20, 80, 25);
    con_goto(1 + (place >> 4) % width, 1);
    read_as(mode);
  });
  const TextScreen& screen = machine().text;
  const TextRect& w = machine().console.window;
  expect(screen.cursor_col >= w.left && screen.cursor_col <= w.right && screen.cursor_row >= w.top &&
             screen.cursor_row <= w.bottom,
         "the cursor stays inside the window");
  platform_set(nullptr, nullptr);
}

}  // namespace dospc::fuzz
