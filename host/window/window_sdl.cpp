#include "host/window/window_sdl.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "host/cp437.h"
#include "host/keys.h"

namespace dospc {
namespace {

bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// Standard error sent to /dev/null while an object lives. The libraries
// under SDL print their own complaints straight to file descriptor 2: audio
// back ends (ALSA above all) when a machine has no sound card, Wayland when
// XDG_RUNTIME_DIR is not set, X11 and graphics drivers when a display does
// not answer. None of that is for the user, whose terminal may be showing
// the program's screen.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = ::dup(2);
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, 2);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    ::dup2(saved_, 2);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// SDL's own log messages would reach standard error too.
void drop_log(void*, int, SDL_LogPriority, const char*) {}

// The video back ends that show a window to a person, in SDL's order, with
// the variable that names their display. SDL would otherwise fall back to
// its off-screen back end, where a window is drawn but never seen.
struct VideoBackEnd {
  const char* driver;
  const char* variable;
  const char* server;
};
constexpr VideoBackEnd kRealBackEnds[] = {{"x11", "DISPLAY", "X server"},
                                          {"wayland", "WAYLAND_DISPLAY", "Wayland compositor"}};

// Starts SDL's video system on driver. Returns nullopt on success, else
// why it did not start.
std::optional<std::string> start_video(const std::string& driver) {
  // Over an empty SDL_VIDEODRIVER too, with which SDL would try them all.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return std::nullopt;
  for (const VideoBackEnd& b : kRealBackEnds)
    if (driver == b.driver)
      return std::string("the ") + b.server + " of " + b.variable + "=" + std::getenv(b.variable) +
             " does not answer";
  std::string why = SDL_GetError();
  return why.empty() ? "the video back end " + driver + " cannot start" : why;
}

}  // namespace

// ---- video system ----

std::optional<std::string> missing_display_reason() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  std::string_view d = driver ? driver : "";
  bool has_x11 = env_set("DISPLAY"), has_wayland = env_set("WAYLAND_DISPLAY");
  if (d == "x11" && !has_x11) return "DISPLAY is not set";
  if (d == "wayland" && !has_wayland) return "WAYLAND_DISPLAY is not set";
  if (d.empty() && !has_x11 && !has_wayland) return "DISPLAY is not set";
  return std::nullopt;  // another driver (offscreen, kmsdrm, ...) decides for itself
}

std::optional<std::string> SdlVideo::open(bool install_signal_handlers) {
  if (auto why = missing_display_reason()) return why;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, install_signal_handlers ? "0" : "1");
  // A hidden window must not keep the screen saver away.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_LogSetOutputFunction(drop_log, nullptr);
  QuietStderr quiet;
  // A back end the user names in SDL_VIDEODRIVER is the only one tried,
  // whatever it is (the tests use the off-screen one).
  std::vector<std::string> drivers;
  if (env_set("SDL_VIDEODRIVER")) {
    drivers.push_back(std::getenv("SDL_VIDEODRIVER"));
  } else {
    for (const VideoBackEnd& b : kRealBackEnds)
      if (env_set(b.variable)) drivers.push_back(b.driver);
  }
  std::string why;
  for (const std::string& driver : drivers) {
    auto failed = start_video(driver);
    if (!failed) {
      held_ = true;
      return std::nullopt;
    }
    why += (why.empty() ? "" : "; ") + *failed;
  }
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();  // what the attempts opened (D-Bus)
  return why;
}

SdlVideo::~SdlVideo() {
  if (!held_) return;
  QuietStderr quiet;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The last user of SDL lets go of everything, its D-Bus connection too.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// ---- the window ----

namespace {

// The largest whole magnification whose window takes at most nine tenths
// of the display's usable area.
int fitted_scale(FrameSize base) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  int s = std::min(usable.w * 9 / 10 / base.width, usable.h * 9 / 10 / base.height);
  return std::max(s, 1);
}

}  // namespace

SdlScreen::~SdlScreen() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

bool SdlScreen::open(const std::string& title, int scale, bool visible, std::string& error,
                     FrameSize base) {
  QuietStderr quiet;  // graphics drivers report what they lack as they load
  base_ = base;
  int s = scale > 0 ? scale : fitted_scale(base);
  Uint32 flags = SDL_WINDOW_RESIZABLE | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             base.width * s, base.height * s, flags);
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, base.width / 2, base.height / 2);
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error = SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  shown_ = visible;
  return true;
}

void SdlScreen::show() {
  if (!window_ || shown_) return;
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  shown_ = true;
}

void SdlScreen::hide() {
  if (!window_ || !shown_) return;
  SDL_HideWindow(window_);
  shown_ = false;
}

uint32_t SdlScreen::window_id() const { return window_ ? SDL_GetWindowID(window_) : 0; }

// SDL hides its windows' pointer only while it is over them; elsewhere on
// the desktop the pointer stays.
void SdlScreen::show_desktop_pointer(bool show) {
  if (show == desktop_pointer_) return;
  desktop_pointer_ = show;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void SdlScreen::set_title(const std::string& title) {
  if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

std::string SdlScreen::title() const { return window_ ? SDL_GetWindowTitle(window_) : ""; }

SDL_Rect SdlScreen::picture_rect(int out_w, int out_h) const {
  SDL_Rect r;
  if (out_w * 3 >= out_h * 4) {  // wider than 4:3: bars left and right
    r.h = out_h;
    r.w = out_h * 4 / 3;
  } else {
    r.w = out_w;
    r.h = out_w * 3 / 4;
  }
  r.x = (out_w - r.w) / 2;
  r.y = (out_h - r.h) / 2;
  return r;
}

bool SdlScreen::ensure_texture(int w, int h) {
  if (texture_ && texture_w_ == w && texture_h_ == h) return true;
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (!texture_) return false;
  texture_w_ = w;
  texture_h_ = h;
  return true;
}

void SdlScreen::draw(const Frame& frame, bool sharp) {
  if (!renderer_ || frame.width <= 0 || frame.height <= 0) return;
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  SDL_Rect dst = picture_rect(out_w, out_h);
  int ix = std::max(1, dst.w / frame.width), iy = std::max(1, dst.h / frame.height);
  const Frame* src = &frame;
  if (!sharp && (ix > 1 || iy > 1)) {
    expand_frame(frame, ix, iy, expanded_);
    src = &expanded_;
  }
  if (!ensure_texture(src->width, src->height)) return;
  // Repeated to whole multiples, a picture needs the linear filter only for
  // the last fraction of a row or column.
  SDL_SetTextureScaleMode(texture_, sharp ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  SDL_UpdateTexture(texture_, nullptr, src->pixels.data(), src->width * 4);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
}

void SdlScreen::window_to_screen(int wx, int wy, int width, int height, int& x, int& y) const {
  int win_w = base_.width, win_h = base_.height;
  if (window_) SDL_GetWindowSize(window_, &win_w, &win_h);
  SDL_Rect r = picture_rect(win_w, win_h);
  if (r.w <= 0 || r.h <= 0) r = {0, 0, 1, 1};
  x = std::clamp(static_cast<int>(static_cast<int64_t>(wx - r.x) * width / r.w), 0, width - 1);
  y = std::clamp(static_cast<int>(static_cast<int64_t>(wy - r.y) * height / r.h), 0, height - 1);
}

// ---- input ----

namespace {

struct NamedKey {
  SDL_Keycode sym;
  const char* name;
};

constexpr std::array<NamedKey, 24> kNamedKeys = {{
    {SDLK_RETURN, "Enter"}, {SDLK_KP_ENTER, "Enter"}, {SDLK_ESCAPE, "Esc"},
    {SDLK_BACKSPACE, "Backspace"}, {SDLK_TAB, "Tab"}, {SDLK_UP, "Up"}, {SDLK_DOWN, "Down"},
    {SDLK_LEFT, "Left"}, {SDLK_RIGHT, "Right"}, {SDLK_HOME, "Home"}, {SDLK_END, "End"},
    {SDLK_PAGEUP, "PgUp"}, {SDLK_PAGEDOWN, "PgDn"}, {SDLK_INSERT, "Ins"}, {SDLK_DELETE, "Del"},
    // The keypad's cursor keys while Num Lock is off (with it on they type digits).
    {SDLK_KP_8, "Up"}, {SDLK_KP_2, "Down"}, {SDLK_KP_4, "Left"}, {SDLK_KP_6, "Right"},
    {SDLK_KP_7, "Home"}, {SDLK_KP_1, "End"}, {SDLK_KP_9, "PgUp"}, {SDLK_KP_3, "PgDn"},
    {SDLK_KP_0, "Ins"},
}};

bool is_keypad_digit(SDL_Keycode sym) { return sym >= SDLK_KP_1 && sym <= SDLK_KP_0; }

// F1..F10 alone give scan codes 3Bh..44h; with Shift 54h.., Ctrl 5Eh..,
// Alt 68h.., all with character 0.
std::optional<uint16_t> function_key(SDL_Keycode sym, uint16_t mod) {
  if (sym < SDLK_F1 || sym > SDLK_F10) return std::nullopt;
  int n = static_cast<int>(sym - SDLK_F1);
  uint8_t base = (mod & KMOD_ALT) ? 0x68 : (mod & KMOD_CTRL) ? 0x5E : (mod & KMOD_SHIFT) ? 0x54 : 0x3B;
  return bios_key(static_cast<uint8_t>(base + n), 0);
}

}  // namespace

std::optional<uint16_t> bios_key_for_keydown(SDL_Keycode sym, uint16_t mod) {
  if (auto f = function_key(sym, mod)) return f;
  if (sym == SDLK_TAB && (mod & KMOD_SHIFT)) return bios_key(scan::kTab, 0);  // back tab
  bool ctrl = (mod & KMOD_CTRL) && !(mod & KMOD_ALT);
  if (ctrl && sym >= SDLK_a && sym <= SDLK_z)
    return bios_key_for_char(static_cast<uint8_t>(sym - SDLK_a + 1));
  if (sym == SDLK_KP_PERIOD && !(mod & KMOD_NUM)) return bios_key_for_name("Del");
  for (const NamedKey& k : kNamedKeys) {
    if (k.sym != sym) continue;
    if (is_keypad_digit(sym) && (mod & KMOD_NUM)) return std::nullopt;
    return bios_key_for_name(k.name);
  }
  return std::nullopt;
}

namespace {

bool is_break_key(SDL_Keycode sym, uint16_t mod) {
  if (sym == SDLK_CANCEL) return true;  // what some keyboards send for Ctrl-Break
  if (!(mod & KMOD_CTRL)) return false;
  return sym == SDLK_c || sym == SDLK_PAUSE || sym == SDLK_SCROLLLOCK;
}

void type_text(const char* utf8, Keyboard& kb) {
  std::string_view rest(utf8);
  while (!rest.empty()) {
    auto [c, len] = decode_utf8(rest);
    if (len == 0) break;
    rest.remove_prefix(len);
    if (auto b = unicode_to_cp437(c)) kb.push(bios_key_for_char(*b));
  }
}

void move_pointer(Machine& m, const SdlScreen& screen, int wx, int wy) {
  int x = 0, y = 0;
  if (m.video.graphics_on && m.video.width > 0 && m.video.height > 0) {
    screen.window_to_screen(wx, wy, m.video.width, m.video.height, x, y);
  } else {
    screen.window_to_screen(wx, wy, kTextCols, kTextRows, x, y);
    x *= 8;  // the mouse driver counts text cells as 8 x 8 pixels
    y *= 8;
  }
  m.mouse_moved(x, y);
}

// A two-button mouse: the middle button and further ones are not there.
void set_button(Machine& m, uint8_t button, bool down) {
  if (button == SDL_BUTTON_LEFT) m.mouse_button(MouseButton::left, down);
  else if (button == SDL_BUTTON_RIGHT) m.mouse_button(MouseButton::right, down);
}

}  // namespace

WindowRequest feed_event(const SDL_Event& e, Machine& m, const SdlScreen& screen) {
  switch (e.type) {
    case SDL_QUIT: return WindowRequest::close;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) return WindowRequest::close;
      return WindowRequest::none;
    case SDL_KEYDOWN: {
      SDL_Keycode sym = e.key.keysym.sym;
      uint16_t mod = e.key.keysym.mod;
      if (sym == SDLK_F12 || sym == SDLK_PRINTSCREEN)
        return e.key.repeat ? WindowRequest::none : WindowRequest::screenshot;
      if (is_break_key(sym, mod)) m.keyboard.press_ctrl_break();
      else if (auto key = bios_key_for_keydown(sym, mod)) m.keyboard.push(*key);
      return WindowRequest::none;
    }
    case SDL_TEXTINPUT: type_text(e.text.text, m.keyboard); return WindowRequest::none;
    case SDL_MOUSEMOTION: move_pointer(m, screen, e.motion.x, e.motion.y); return WindowRequest::none;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      move_pointer(m, screen, e.button.x, e.button.y);
      set_button(m, e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
      return WindowRequest::none;
    default: return WindowRequest::none;
  }
}

// ---- sound ----

namespace {

constexpr int kSampleRate = 44100;

constexpr int kBeepGapMs = 40;      // silence after each beep, so two beeps are two
constexpr int16_t kAmplitude = 6000;  // a square wave is loud; keep it moderate

}  // namespace

SpeakerAudio::~SpeakerAudio() {
  if (!device_) return;
  QuietStderr quiet;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SpeakerAudio::ensure_open() {
  if (device_) return true;
  if (tried_) return false;
  tried_ = true;
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;  // about 12 ms: tone changes follow the program closely
  want.callback = &SpeakerAudio::fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  sample_rate_ = have.freq;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SpeakerAudio::set_tone(int hz) {
  if (hz == requested_hz_) return;
  requested_hz_ = hz;
  if (!ensure_open()) return;
  SDL_LockAudioDevice(device_);
  tone_hz_ = hz;
  SDL_UnlockAudioDevice(device_);
}

void SpeakerAudio::beep() {
  if (!ensure_open()) return;
  SDL_LockAudioDevice(device_);
  ++beeps_queued_;
  SDL_UnlockAudioDevice(device_);
}

void SpeakerAudio::drain(uint32_t max_ms) {
  if (!device_) return;
  for (uint64_t end = SDL_GetTicks64() + max_ms; SDL_GetTicks64() < end; SDL_Delay(10)) {
    SDL_LockAudioDevice(device_);
    bool pending = beeps_queued_ > 0;
    SDL_UnlockAudioDevice(device_);
    if (!pending) return;
  }
}

void SpeakerAudio::fill(void* self, Uint8* stream, int len) {
  static_cast<SpeakerAudio*>(self)->fill_samples(reinterpret_cast<int16_t*>(stream),
                                                 len / static_cast<int>(sizeof(int16_t)));
}

// Runs on the audio thread with the device locked.
void SpeakerAudio::fill_samples(int16_t* out, int count) {
  const int beep_len = sample_rate_ * kBeepMs / 1000;
  const int beep_total = beep_len + sample_rate_ * kBeepGapMs / 1000;
  for (int i = 0; i < count; ++i) {
    int hz = tone_hz_;
    if (hz == 0 && beeps_queued_ > 0) {
      hz = beep_pos_ < beep_len ? kBeepHz : 0;
      if (++beep_pos_ >= beep_total) {
        beep_pos_ = 0;
        --beeps_queued_;
      }
    }
    if (hz <= 0) {
      out[i] = 0;
      continue;
    }
    phase_ += static_cast<double>(std::min(hz, sample_rate_ / 2)) / sample_rate_;
    phase_ -= std::floor(phase_);
    out[i] = phase_ < 0.5 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
  }
}

}  // namespace dospc
