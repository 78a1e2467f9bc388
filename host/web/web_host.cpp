#include "host/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "host/frame.h"
#include "host/idle_pacer.h"
#include "host/pointer.h"
#include "host/shown_screen.h"
#include "host/text_render.h"
#include "host/web/page_bridge.h"

namespace dospc {
namespace {

// While the program computes, the browser gets its turn this often: the
// page paints and takes input, at a small cost to the computing (the
// yield, and a picture drawn each time).
constexpr uint64_t kYieldMs = 50;
// present() is called after every output and every change of a whole
// area of the graphics screen (not for single pixels or lines): it looks at
// the clock only every so many calls.
constexpr unsigned kPresentCallsPerLook = 256;
constexpr std::size_t kLargestScreen = 720 * 480;  // pixels of any mode's screen, text too
constexpr int kBeepHz = 800, kBeepMs = 150;  // as the window's speaker

uint64_t now_ms() { return static_cast<uint64_t>(emscripten_get_now()); }

WebInputQueue* g_input = nullptr;
// The code of the program's end once it has begun (web_end_begins).
std::optional<int> g_ending;

// 0xRRGGBB as the canvas's bytes R, G, B, A read as one little-endian word.
constexpr uint32_t canvas_word(uint32_t rgb) {
  return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16 | 0xFF000000u;
}

// The graphics screen in its palette straight to the canvas's bytes: pixels
// are colour numbers laid out as the framebuffer. One pass, no picture in
// between: a whole screen is drawn after every stretch of computing.
void graphics_rgba(const Video& v, const std::vector<uint8_t>& pixels, std::vector<uint8_t>& rgba) {
  std::array<uint32_t, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = canvas_word(v.palette[i]);
  const std::size_t n = static_cast<std::size_t>(v.width) * v.height;
  rgba.resize(n * 4);
  uint8_t* out = rgba.data();
  const std::size_t have = std::min(n, pixels.size());
  for (std::size_t i = 0; i < have; ++i, out += 4) {
    const uint32_t word = colours[pixels[i] & 0x0F];
    std::memcpy(out, &word, 4);
  }
  const uint32_t black = canvas_word(0);  // past a short framebuffer
  for (std::size_t i = have; i < n; ++i, out += 4) std::memcpy(out, &black, 4);
}

// A picture (the text screen) to the canvas's bytes.
void to_rgba(const Frame& f, std::vector<uint8_t>& rgba) {
  rgba.resize(f.pixels.size() * 4);
  uint8_t* out = rgba.data();
  for (uint32_t p : f.pixels) {
    const uint32_t word = canvas_word(p);
    std::memcpy(out, &word, 4);
    out += 4;
  }
}


class WebHost : public Host {
 public:
  WebHost() {
    rgba_.reserve(kLargestScreen * 4);  // never moved when the mode changes
    g_input = &input_;
    g_ending.reset();
  }
  ~WebHost() override { g_input = nullptr; }
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  std::optional<int> pump(Machine& m) override {
    take_input(m);
    return std::nullopt;
  }

  std::optional<int> idle(Machine& m) override {
    if (g_ending) return g_ending;
    if (take_input(m)) return std::nullopt;
    refresh(m);
    bool quiet = pacer_.wait_ms(m, now_ms()) == IdlePacer::kLongMs;
    if (input_.empty() && m.keyboard.empty())
      dospc_page_settled(static_cast<double>(input_.taken()), quiet);
    if (quiet) {
      wait_for_input(m);
    } else {
      page_wait(IdlePacer::kShortMs);
    }
    take_input(m);
    return std::nullopt;
  }

  std::optional<int> delay(Machine& m, uint32_t ms) override {
    if (g_ending) return std::nullopt;
    const uint64_t end = now_ms() + ms;
    for (uint64_t now = now_ms(); now < end; now = now_ms()) {
      refresh(m);
      page_wait(static_cast<int>(end - now));
      take_input(m);
    }
    return std::nullopt;
  }

  void present(const Machine& m) override {
    if (++present_calls_ % kPresentCallsPerLook != 0) return;
    computing(m);
  }

  std::optional<int> keyboard_interrupt(Machine& m) override {
    computing(m);
    take_input(m);
    return std::nullopt;
  }

  void beep(const Machine&) override { dospc_page_beep(kBeepHz, kBeepMs); }

  void finish(Machine& m, int) override {
    shown_.reset();
    refresh(m);
    dospc_page_tone(0);
  }

 private:
  bool take_input(Machine& m) {
    if (!input_.take(m)) return false;
    pacer_.input_came(now_ms());
    return true;
  }

  // The program computes: now and then the browser gets its turn, and the
  // picture as it stands (drawn only then: the browser shows nothing of the
  // canvas before it has its turn).
  void computing(const Machine& m) {
    uint64_t now = now_ms();
    if (g_ending || now - last_yield_ms_ < kYieldMs) return;
    refresh(m);
    dospc_page_yield();
    last_yield_ms_ = now_ms();
  }

  // The browser has its turn until input comes or ms have passed (ms < 0:
  // until input); the time to the next turn while computing counts from its
  // end.
  void page_wait(int ms) {
    dospc_page_wait(ms);
    last_yield_ms_ = now_ms();
  }

  // Nothing happens until input comes: the page blinks the text screen by
  // itself and the module sleeps.
  void wait_for_input(const Machine& m) {
    if (!m.video.graphics_on) keep_phases(m);
    page_wait(-1);
  }

  void refresh(const Machine& m) {
    uint64_t now = now_ms();
    if (m.speaker_hz != tone_hz_) {
      tone_hz_ = m.speaker_hz;
      dospc_page_tone(tone_hz_);
    }
    ShownScreen want = watch_.wanted(m, now);
    if (shown_ && *shown_ == want) return;
    if (want.pointer) {
      graphics_rgba(m.video, frame_with_pointer(m), rgba_);
    } else if (want.graphics) {
      graphics_rgba(m.video, m.video.framebuffer, rgba_);
    } else {
      render_text(m, want.phase, frame_);
      to_rgba(frame_, rgba_);
    }
    if (!pointer_hidden_ || *pointer_hidden_ != want.pointer) {
      pointer_hidden_ = want.pointer;
      dospc_page_hide_pointer(want.pointer);
    }
    const int width = want.graphics ? m.video.width : frame_.width;
    const int height = want.graphics ? m.video.height : frame_.height;
    dospc_page_draw(rgba_.data(), width, height, !want.graphics);
    shown_ = want;
  }

  // Every phase of the text screen as it stands, for the page to show in
  // turn while the module sleeps.
  void keep_phases(const Machine& m) {
    bool blinking = watch_.has_blinking(m);
    for (int phase = 0; phase < 4; ++phase) {
      BlinkPhase p{.blink_visible = (phase & 1) != 0, .cursor_visible = (phase & 2) != 0};
      if (!blinking && !p.blink_visible) continue;  // nothing blinks: only the cursor's phases
      render_text(m, p, frame_);
      to_rgba(frame_, rgba_);
      dospc_page_keep_phase(rgba_.data(), frame_.width, frame_.height, phase);
    }
    dospc_page_blink(blinking ? static_cast<int>(kBlinkMs) : 0, static_cast<int>(kCursorBlinkMs));
    shown_.reset();  // the page's phase is now its own
  }

  WebInputQueue input_;
  IdlePacer pacer_;
  Frame frame_;
  std::vector<uint8_t> rgba_;
  ScreenWatch watch_;
  std::optional<ShownScreen> shown_;  // the picture on the canvas; drawn again only when it changes
  std::optional<bool> pointer_hidden_;
  int tone_hz_ = 0;
  unsigned present_calls_ = 0;
  uint64_t last_yield_ms_ = 0;
};

}  // namespace

std::unique_ptr<Host> make_web_host() { return std::make_unique<WebHost>(); }

WebInputQueue* web_input() { return g_input; }

void web_screen_picture(const Machine& m) {
  std::vector<uint8_t> rgba;
  if (m.video.graphics_on) {
    graphics_rgba(m.video, m.video.framebuffer, rgba);
    dospc_page_picture(rgba.data(), m.video.width, m.video.height);
    return;
  }
  Frame frame;
  render_text(m, BlinkPhase{}, frame);
  to_rgba(frame, rgba);
  dospc_page_picture(rgba.data(), frame.width, frame.height);
}

void web_end_begins(int code) { g_ending = code; }

void web_end(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  dospc_page_ended(code);
  dospc_page_halt();
}

}  // namespace dospc
