// The input script: parsed, and when it parses, carried out by the headless
// host against a tiny program that reads lines and keys, polls, waits and
// looks at the mouse, with snapshots into a scratch folder.
#include <algorithm>
#include <memory>
#include <string_view>

#include "foundation/console.h"
#include "foundation/platform.h"
#include "fuzz/support.h"
#include "fuzz/targets.h"
#include "host/headless/headless.h"
#include "host/headless/script.h"
#include "testsupport/fake_host.h"

namespace dospc::fuzz {
namespace {

// The headless host with a bound on the moments it lets pass, so that a
// script that keeps a program waiting for long ends in reasonable time.
class BoundedHost : public Host {
 public:
  static constexpr int kMaxIdles = 40000;  // four times the host's own grace once input ends
  static constexpr int kExitBound = 125;

  explicit BoundedHost(std::unique_ptr<Host> inner) : inner_(std::move(inner)) {}
  std::optional<int> pump(Machine& m) override { return inner_->pump(m); }
  std::optional<int> idle(Machine& m) override {
    if (++idles_ > kMaxIdles) return kExitBound;
    return inner_->idle(m);
  }
  std::optional<int> delay(Machine& m, uint32_t ms) override { return inner_->delay(m, ms); }
  void present(const Machine& m) override { inner_->present(m); }
  std::optional<int> keyboard_interrupt(Machine& m) override { return inner_->keyboard_interrupt(m); }
  void beep(const Machine& m) override { inner_->beep(m); }
  void finish(Machine& m, int code) override { inner_->finish(m, code); }

 private:
  std::unique_ptr<Host> inner_;
  int idles_ = 0;
};

void tiny_program() {
  for (int round = 0;; ++round) {
    switch (round % 4) {
      case 0:
        con_write(con_read_line(30));
        con_write_line();
        break;
      case 1:
        if (uint8_t ch = con_read_key(); ch >= 32) con_write(static_cast<char>(ch));
        break;
      case 2:
        while (!con_key_pressed()) {
          const MouseState& mouse = machine().mouse;
          if (mouse.left || mouse.right) con_write(mouse.left ? "L" : "R");
        }
        break;
      case 3: con_delay(7); break;
    }
  }
}

bool has_control_byte(std::string_view text) {
  return std::ranges::any_of(text, [](char c) { return static_cast<uint8_t>(c) < 0x20 || c == 0x7F; });
}

// What a script that parses may hold: keys a keyboard gives (never 0000h,
// which only Ctrl-Break puts into the buffer) and snapshot names that name a
// file in the folder.
void expect_sound(const std::vector<ScriptEvent>& events) {
  for (const ScriptEvent& ev : events) {
    for (uint16_t key : ev.keys) expect(key != 0, "no typed key is 0000h");
    if (ev.kind == ScriptEvent::Kind::snap)
      expect(!ev.name.empty() && ev.name.find_first_of(std::string_view("/\0", 2)) == std::string::npos,
             "a snapshot name has no slash and no NUL");
  }
}

}  // namespace

void fuzz_script(const uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::optional<std::vector<ScriptEvent>> events = parse_script(text, error);
  if (!events) {
    expect(error.starts_with("line "), "a refused script names its line");
    expect(!has_control_byte(error), "a refusal shows no control byte of the script");
    return;
  }
  expect_sound(*events);
  MemoryFile script(std::span<const uint8_t>(data, size));
  HeadlessOptions options;
  options.script_path = script.path();
  options.snapshot_dir = scratch_folder();
  options.print_screen = false;
  std::unique_ptr<Host> host = make_headless_host(options, error);
  expect(host != nullptr, "the host takes a script that parses");
  platform_set(std::make_unique<Machine>(true), std::make_unique<BoundedHost>(std::move(host)));
  int code = testing::run_as_program(tiny_program);
  platform_finish(code);
  empty_folder(scratch_folder());
}

}  // namespace dospc::fuzz
