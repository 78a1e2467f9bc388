/*
 * Gives tests a host whose waits never block: each call moves the machine's virtual clock and runs
 * on_pump. Idle calls made while the keyboard is empty add up, and the ten-thousandth returns 124
 * to end the program.
 */
#include "testsupport/fake_host.h"

#include "host/keys.h"

namespace dospc::testing {

std::optional<int> FakeHost::pump(Machine& m) {
  if (on_pump) on_pump(m);
  return std::nullopt;
}

std::optional<int> FakeHost::idle(Machine& m) {
  m.clock.advance(1);
  // idle_ms_ is never reset, so idle calls with an empty keyboard count across separate waits.
  if (m.keyboard.empty() && ++idle_ms_ >= 10000) return 124;
  return pump(m);
}

std::optional<int> FakeHost::delay(Machine& m, uint32_t ms) {
  m.clock.advance(ms);
  return pump(m);
}

FakeHost& install_fake_platform() {
  auto host = std::make_unique<FakeHost>();
  // The reference is taken before ownership moves to the platform.
  FakeHost& ref = *host;
  platform_set(std::make_unique<Machine>(true), std::move(host));
  return ref;
}

int run_as_program(const std::function<void()>& body) {
  int code = 0;
  try {
    body();
  } catch (const ProgramEnd& end) {
    code = end.code;
  }
  return run_exit_steps(code);
}

void type_keys(std::string_view text) {
  for (char c : text) machine().keyboard.push(bios_key_for_char(static_cast<uint8_t>(c)));
}

std::string screen_row(int row) {
  std::string line;
  for (int col = 0; col < kTextCols; ++col)
    line += static_cast<char>(machine().text.at(col, row - 1).ch);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace dospc::testing
