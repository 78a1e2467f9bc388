#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/window/window_host.h"
#include "machine/text_mode.h"
#include "testsupport/desktop.h"
#include "testsupport/picture.h"
#include "testsupport/run_program.h"

namespace dospc {
namespace {

// Checks that a cell of a VGA text frame (9 x 16) shows ch's glyph in fg on bg.
void expect_cell(const Frame& f, int col, int row, uint8_t ch, uint32_t fg, uint32_t bg) {
  const TextMode& mode = text_mode_for(Adapter::vga);
  for (int line = 0; line < mode.cell_height; ++line)
    for (int x = 0; x < mode.cell_width; ++x) {
      bool on = mode.row_bits(ch, line) >> (mode.cell_width - 1 - x) & 1;
      ASSERT_EQ(on ? fg : bg, f.at(col * mode.cell_width + x, row * mode.cell_height + line))
          << "cell " << col << "," << row << " line " << line << " x " << x;
    }
}

TEST(WindowRender, GraphicsInPaletteColoursAndExpandedSharply) {
  Video v;
  v.width = 3;
  v.height = 2;
  v.palette[0] = 0x000000;
  v.palette[1] = 0x123456;
  v.palette[15] = 0xFFFFFF;
  v.framebuffer = {0, 1, 15, 15, 1, 0};
  Frame f;
  render_graphics(v, f);
  ASSERT_EQ(3, f.width);
  ASSERT_EQ(2, f.height);
  EXPECT_EQ(0x123456u, f.at(1, 0));
  EXPECT_EQ(0xFFFFFFu, f.at(0, 1));

  Frame big;
  expand_frame(f, 2, 3, big);  // a 640 x 200 screen is repeated more down than across
  ASSERT_EQ(6, big.width);
  ASSERT_EQ(6, big.height);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(f.at(x / 2, y / 3), big.at(x, y)) << x << "," << y;
}

// Sets environment variables for one test and puts them back afterwards.
class EnvGuard {
 public:
  void set(const char* name, const char* value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~EnvGuard() {
    for (auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// SDL's offscreen video driver with its software renderer: a real window
// and renderer without a display, and without the system's OpenGL
// libraries (whose own leaks a leak checker would report as ours).
void use_offscreen_video(EnvGuard& env) {
  env.set("SDL_VIDEODRIVER", "offscreen");
  env.set("SDL_RENDER_DRIVER", "software");
  env.set("SDL_FRAMEBUFFER_ACCELERATION", "0");
}

// The window host on SDL's offscreen video driver: a real window and
// renderer, no display needed.
class WindowHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    use_offscreen_video(env_);
    env_.set("SDL_AUDIODRIVER", "dummy");
    snap_dir_ = testing::make_scratch_dir();
    std::string error;
    host_ = make_window_host({.scale = 1, .snapshot_dir = snap_dir_, .terminal_fd = -1}, error);
    if (!host_) GTEST_SKIP() << "no offscreen video: " << error;
    window_ = dynamic_cast<WindowHost*>(host_.get());
    ASSERT_NE(nullptr, window_);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    host_.reset();
    std::filesystem::remove_all(snap_dir_);
  }

  // Takes input and lets the window draw (after its frame interval).
  std::optional<int> pump() {
    SDL_Delay(20);
    return host_->pump(m_);
  }
  // Pumps until the window has drawn the machine's latest change (it draws
  // less often where drawing is slow), for at most two seconds.
  void pump_until_drawn(int width, int height, int x, int y, uint32_t color) {
    for (int i = 0; i < 200; ++i) {
      host_->pump(m_);
      const Frame& f = window_->frame();
      if (f.width == width && f.height == height && f.at(x, y) == color) return;
      SDL_Delay(10);
    }
  }
  static void push(SDL_Event e) { ASSERT_EQ(1, SDL_PushEvent(&e)); }
  static SDL_Event key(SDL_Keycode sym, uint16_t mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
  }
  static SDL_Event text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    return e;
  }
  static SDL_Event mouse(Uint32 type, int x, int y, uint8_t button = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = button;
    }
    return e;
  }

  EnvGuard env_;
  std::string snap_dir_;
  Machine m_{false};
  std::unique_ptr<Host> host_;
  WindowHost* window_ = nullptr;
};

TEST_F(WindowHostTest, DrawsTheTextScreenAndFollowsChanges) {
  m_.text.at(3, 2) = Cell{'A', 0x1E};
  ++m_.text.generation;
  pump_until_drawn(720, 400, 3 * 9 + 8, 2 * 16, 0x0000AA);
  expect_cell(window_->frame(), 3, 2, 'A', 0xFFFF55, 0x0000AA);

  m_.text.at(3, 2) = Cell{'B', 0x4F};  // white on red
  ++m_.text.generation;
  host_->present(m_);
  pump_until_drawn(720, 400, 3 * 9 + 8, 2 * 16, 0xAA0000);
  expect_cell(window_->frame(), 3, 2, 'B', 0xFFFFFF, 0xAA0000);

  m_.video.graphics_on = true;
  m_.video.width = 640;
  m_.video.height = 200;
  m_.video.framebuffer.assign(640 * 200, 0);
  m_.video.framebuffer[100 * 640 + 320] = 15;
  m_.video.palette[15] = 0xFFFFFF;
  ++m_.video.generation;
  pump_until_drawn(640, 200, 320, 100, 0xFFFFFF);
  ASSERT_EQ(640, window_->frame().width);
  ASSERT_EQ(200, window_->frame().height);
  EXPECT_EQ(0xFFFFFFu, window_->frame().at(320, 100));
}

TEST_F(WindowHostTest, KeysArriveAsBiosKeys) {
  push(text("a\xC3\xA4"));  // "aä"
  push(key(SDLK_RETURN));
  push(key(SDLK_ESCAPE));
  push(key(SDLK_BACKSPACE));
  push(key(SDLK_F1));
  push(key(SDLK_F10));
  push(key(SDLK_UP));
  push(key(SDLK_PAGEDOWN));
  push(key(SDLK_DELETE));
  push(key(SDLK_a));                // a character comes as text input, not here
  push(key(SDLK_a, KMOD_LCTRL));    // Ctrl-A
  push(key(SDLK_KP_8));             // keypad Up with Num Lock off
  push(key(SDLK_KP_8, KMOD_NUM));   // with Num Lock on it types through text input
  push(text("\xE2\x82\xAC"));       // the euro sign has no code page 437 byte
  pump();
  const uint16_t want[] = {0x1E61, 0x0084, 0x1C0D, 0x011B, 0x0E08, 0x3B00, 0x4400,
                           0x4800, 0x5100, 0x5300, 0x1E01, 0x4800};
  for (uint16_t k : want) {
    auto got = m_.keyboard.pop();
    ASSERT_TRUE(got.has_value()) << "missing " << std::hex << k;
    EXPECT_EQ(k, *got) << std::hex << "want " << k << " got " << *got;
  }
  EXPECT_TRUE(m_.keyboard.empty());
  EXPECT_FALSE(m_.keyboard.break_pending());
}

TEST_F(WindowHostTest, CtrlCAndCtrlBreakRaiseTheBreakLine) {
  for (SDL_Keycode sym : {SDLK_c, SDLK_PAUSE}) {
    SCOPED_TRACE(sym);
    m_.keyboard.clear_break();
    m_.keyboard.clear();
    push(key(sym, KMOD_LCTRL));
    pump();
    EXPECT_TRUE(m_.keyboard.break_pending());
  }
}

TEST_F(WindowHostTest, MouseInScreenPixelsOrTextCellsTimesEight) {
  // The 720 x 540 window of a VGA: text cells are 9 x 21.6 window pixels.
  push(mouse(SDL_MOUSEMOTION, 364, 283));
  pump();
  EXPECT_EQ(40 * 8, m_.mouse.x);
  EXPECT_EQ(13 * 8, m_.mouse.y);

  m_.video.graphics_on = true;
  m_.video.width = 640;
  m_.video.height = 200;
  push(mouse(SDL_MOUSEBUTTONDOWN, 719, 270, SDL_BUTTON_LEFT));
  pump();
  EXPECT_EQ(639, m_.mouse.x);
  EXPECT_EQ(100, m_.mouse.y);
  EXPECT_TRUE(m_.mouse.left);
  push(mouse(SDL_MOUSEBUTTONDOWN, 5000, -20, SDL_BUTTON_RIGHT));  // clamped to the screen
  push(mouse(SDL_MOUSEBUTTONUP, 5000, -20, SDL_BUTTON_LEFT));
  pump();
  EXPECT_EQ(639, m_.mouse.x);
  EXPECT_EQ(0, m_.mouse.y);
  EXPECT_FALSE(m_.mouse.left);
  EXPECT_TRUE(m_.mouse.right);
}

// The window's mouse reaches the driver: a press counts for function 5
// and calls the event procedure inside the pump; a middle button is no
// button of the PC's mouse.
TEST_F(WindowHostTest, MouseButtonsInterruptTheDriver) {
  m_.video.set_mode(9, 2);  // VGA 640 x 480 in the 720 x 540 window: 1.125 to a pixel
  m_.video.graphics_on = true;
  m_.mouse_driver.reset(640, 480);
  std::vector<std::string> events;
  m_.mouse_driver.set_event_procedure(0x1F, [&](uint16_t c, uint16_t b, int x, int y) {
    events.push_back(std::to_string(c) + " " + std::to_string(b) + " " + std::to_string(x) + "," +
                     std::to_string(y));
  });
  push(mouse(SDL_MOUSEBUTTONDOWN, 113, 57, SDL_BUTTON_LEFT));
  push(mouse(SDL_MOUSEBUTTONDOWN, 113, 57, SDL_BUTTON_MIDDLE));
  push(mouse(SDL_MOUSEBUTTONUP, 113, 57, SDL_BUTTON_LEFT));
  push(mouse(SDL_MOUSEMOTION, 226, 114));
  pump();
  EXPECT_EQ(events, (std::vector<std::string>{"1 0 100,50", "2 1 100,50", "4 0 100,50", "1 0 200,101"}));
  MouseDriver::PressInfo left = m_.mouse_driver.take_presses(0);
  EXPECT_EQ(left.count, 1);
  EXPECT_EQ(left.x, 100);
  EXPECT_EQ(left.y, 50);
}

// While the driver shows its pointer, the window draws it over the picture
// (the framebuffer stays as it is), follows its moves, and hides the
// desktop's own pointer.
TEST_F(WindowHostTest, PointerOverThePictureWhileShown) {
  m_.video.set_mode(9, 2);
  m_.video.graphics_on = true;
  m_.video.palette[15] = 0xFFFFFF;
  ++m_.video.generation;
  m_.mouse_driver.reset(640, 480);
  m_.mouse_driver.show();
  m_.mouse_moved(100, 50);
  // The standard arrow: its tip black at the hot spot, white two rows down.
  pump_until_drawn(640, 480, 101, 52, 0xFFFFFF);
  EXPECT_EQ(window_->frame().at(101, 52), 0xFFFFFFu);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  EXPECT_EQ(std::count(m_.video.framebuffer.begin(), m_.video.framebuffer.end(), 0), 640 * 480);

  push(mouse(SDL_MOUSEMOTION, 338, 171));  // to (300, 152)
  pump_until_drawn(640, 480, 301, 154, 0xFFFFFF);
  EXPECT_EQ(window_->frame().at(301, 154), 0xFFFFFFu);
  EXPECT_EQ(window_->frame().at(101, 52), 0u);

  m_.mouse_driver.hide();
  pump_until_drawn(640, 480, 301, 154, 0);
  EXPECT_EQ(window_->frame().at(301, 154), 0u);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(WindowHostTest, ClosingTheWindowEndsTheProgramOnce) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  EXPECT_EQ(std::optional<int>(255), pump());
  push(quit);
  EXPECT_EQ(std::nullopt, pump());  // the exit steps may still pump
}

TEST_F(WindowHostTest, ScreenshotKeyWritesTheNextFreeSnapshot) {
  std::ofstream(snap_dir_ + "/shot-1.txt") << "kept";
  m_.text.at(0, 0) = Cell{'H', 0x07};
  m_.text.cursor_row = 24;  // the cursor blinks; the rows above it do not
  push(key(SDLK_F12));
  pump();
  EXPECT_EQ("kept", testing::read_file(snap_dir_ + "/shot-1.txt"));
  EXPECT_EQ("H\n", testing::read_file(snap_dir_ + "/shot-2.txt").substr(0, 2));
  EXPECT_TRUE(std::filesystem::exists(snap_dir_ + "/shot-2.json"));
  EXPECT_TRUE(m_.keyboard.empty());
  // The text screen's picture, as the window draws it, and the title says where.
  testing::Picture png = testing::read_picture(snap_dir_ + "/shot-2.png");
  EXPECT_EQ(720, png.width);
  EXPECT_EQ(400, png.height);
  const std::size_t above_cursor = 720 * 24 * 16;
  ASSERT_EQ(png.pixels.size(), window_->frame().pixels.size());
  EXPECT_TRUE(std::equal(png.pixels.begin(), png.pixels.begin() + above_cursor,
                         window_->frame().pixels.begin()));
  std::string title = window_->title();
  EXPECT_NE(std::string::npos, title.find(" - screenshot " + snap_dir_ + "/shot-2.png")) << title;
}

TEST_F(WindowHostTest, ScreenshotWithoutFolderSaysSoInTheTitle) {
  host_.reset();
  std::string error;
  host_ = make_window_host({1, ""}, error);
  ASSERT_NE(nullptr, host_) << error;
  window_ = dynamic_cast<WindowHost*>(host_.get());
  push(key(SDLK_F12));
  pump();
  EXPECT_NE(std::string::npos, window_->title().find("DOSPC_SNAPSHOT is not set")) << window_->title();
}

TEST_F(WindowHostTest, KeptWindowShowsTheExitCodeUntilAKey) {
  host_.reset();
  std::string error;
  host_ = make_window_host({.scale = 1, .keep_last_screen = true, .terminal_fd = -1}, error);
  ASSERT_NE(nullptr, host_) << error;
  window_ = dynamic_cast<WindowHost*>(host_.get());
  ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_TIMER));
  // A key pressed while the program ran was the program's: it does not close.
  push(key(SDLK_RETURN));
  // A while after the end, the title is read and a key pressed.
  struct Later {
    WindowHost* window;
    std::string title;
    bool pressed = false;
  } later{window_};
  auto press = [](Uint32, void* p) -> Uint32 {
    auto* l = static_cast<Later*>(p);
    l->title = l->window->title();
    l->pressed = true;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&e);
    return 0;
  };
  SDL_TimerID timer = SDL_AddTimer(200, press, &later);
  host_->finish(m_, 3);
  SDL_RemoveTimer(timer);
  SDL_QuitSubSystem(SDL_INIT_TIMER);
  EXPECT_TRUE(later.pressed);
  EXPECT_NE(std::string::npos, later.title.find("ended with exit code 3")) << later.title;
}

// The bursts of sound in 16-bit samples: start, length and frequency.
struct Burst {
  double start_s, length_s, hz;
};
std::vector<Burst> find_bursts(const std::string& raw, int rate) {
  std::vector<int16_t> s(raw.size() / 2);
  std::memcpy(s.data(), raw.data(), s.size() * 2);
  std::vector<Burst> bursts;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == 0) ++i;
    if (i == s.size()) break;
    std::size_t start = i, last = i, crossings = 0;
    for (; i < s.size() && i - last < 100; ++i) {  // a burst ends after 100 silent samples
      if (s[i] == 0) continue;
      if ((s[i] > 0) != (s[last] > 0)) ++crossings;
      last = i;
    }
    double length = double(last - start + 1) / rate;
    bursts.push_back({double(start) / rate, length, crossings / 2.0 / length});
  }
  return bursts;
}

TEST_F(WindowHostTest, SpeakerToneAndBeepsAsSquareWaves) {
  host_.reset();
  std::string raw_path = snap_dir_ + "/speaker.raw";
  env_.set("SDL_AUDIODRIVER", "disk");
  env_.set("SDL_DISKAUDIOFILE", raw_path.c_str());
  std::string error;
  host_ = make_window_host({.scale = 1, .terminal_fd = -1}, error);
  ASSERT_NE(nullptr, host_) << error;
  m_.speaker_hz = 1000;
  host_->present(m_);
  host_->delay(m_, 300);
  m_.speaker_hz = 0;
  host_->delay(m_, 100);
  host_->beep(m_);
  host_->beep(m_);
  host_->finish(m_, 0);  // waits for the beeps
  host_.reset();
  std::vector<Burst> bursts = find_bursts(testing::read_file(raw_path), 44100);
  ASSERT_EQ(3u, bursts.size());
  EXPECT_NEAR(1000, bursts[0].hz, 30);
  for (int b : {1, 2}) {
    SCOPED_TRACE(b);
    EXPECT_NEAR(800, bursts[b].hz, 30);
    EXPECT_NEAR(0.15, bursts[b].length_s, 0.01);
  }
  EXPECT_GT(bursts[2].start_s - bursts[1].start_s, 0.17);  // two beeps, not one long one
}

TEST(WindowView, ShowsGraphicsAndForwardsKeys) {
  EnvGuard env;
  use_offscreen_video(env);
  std::string why;
  std::unique_ptr<GraphicsView> view = open_window_view({.scale = 1}, why);
  if (!view) GTEST_SKIP() << "no offscreen video";
  Machine m(false);
  m.video.graphics_on = true;
  m.video.width = 320;
  m.video.height = 200;
  m.video.framebuffer.assign(320 * 200, 1);
  view->show(m);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&e);
  view->pump(m);
  EXPECT_EQ(std::optional<uint16_t>(0x011B), m.keyboard.pop());
  view->hide();
  view->show(m);
}

// A display that gives no window (here one far too large) leaves the
// graphics to the terminal and says why.
TEST(WindowView, WindowThatCannotBeMadeIsNoView) {
  EnvGuard env;
  use_offscreen_video(env);
  std::string why;
  EXPECT_EQ(nullptr, open_window_view({.scale = 1000}, why));
  EXPECT_EQ(0u, why.find("no window could be opened (")) << why;
}

TEST(WindowHost, NoDisplayIsAClearError) {
  struct Case {
    const char* driver;  // SDL_VIDEODRIVER, or null
    const char* reason;
  };
  const Case cases[] = {{nullptr, "DISPLAY is not set"},
                        {"x11", "DISPLAY is not set"},
                        {"wayland", "WAYLAND_DISPLAY is not set"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver ? c.driver : "(unset)");
    EnvGuard env;
    env.set("SDL_VIDEODRIVER", c.driver);
    env.set("DISPLAY", nullptr);
    env.set("WAYLAND_DISPLAY", nullptr);
    std::string error;
    EXPECT_EQ(nullptr, make_window_host({}, error));
    EXPECT_EQ(std::string("DOSPC_DISPLAY=window: no display can be opened (") + c.reason +
                  "); use DOSPC_DISPLAY=terminal or headless",
              error);
    std::string why;
    EXPECT_EQ(nullptr, open_window_view({}, why));
    EXPECT_EQ("", why);  // no display is no news in a terminal
  }
}

// A real program in a real X11 window (under Xvfb): it starts, shows its
// screen and, stopped by SIGTERM as a desktop session would, runs its exit
// steps and ends with 255, without a word on standard error.
TEST(WindowHost, ProgramUnderXvfbEndsCleanlyOnTerminate) {
  if (!testing::have_tool("xvfb-run")) GTEST_SKIP() << "no xvfb-run";
  std::string dir = testing::make_scratch_dir();
  // Waits until the program catches SIGTERM (the window is up), then sends it.
  std::ofstream(dir + "/run.sh") << R"(cd "$1"
"$2" 2>err.txt & pid=$!
for i in $(seq 200); do
  mask=$(awk '/^SigCgt/ {print $2}' /proc/$pid/status 2>/dev/null)
  [ -n "$mask" ] && [ $(( 0x$mask & 0x4000 )) -ne 0 ] && break
  sleep 0.1
done
sleep 0.3
kill -TERM $pid; wait $pid; echo $? > rc.txt
)";
#ifdef __SANITIZE_ADDRESS__
  // The system's OpenGL libraries leak on their own, and so does libdbus,
  // which SDL leaves open on purpose; the leak checker would blame the
  // program.
  std::ofstream(dir + "/lsan.supp") << "leak:libdbus-1.so\n";
  const std::string renderer = "SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 "
                               "LSAN_OPTIONS=print_suppressions=0:suppressions='" + dir + "/lsan.supp' ";
#else
  const std::string renderer;
#endif
  std::string cmd = "env -u SDL_VIDEODRIVER " + renderer +
                    "DOSPC_DISPLAY=window SDL_AUDIODRIVER=dummy DOSPC_TRACE='" + dir +
                    "/trace.jsonl' xvfb-run -a -s '-screen 0 1024x768x24' sh '" + dir + "/run.sh' '" +
                    dir + "' '" DOSPC_BIN_DIR "/blinkdemo' >/dev/null 2>&1";
  ASSERT_EQ(0, std::system(cmd.c_str()));
  EXPECT_EQ("255\n", testing::read_file(dir + "/rc.txt"));
  EXPECT_EQ("", testing::read_file(dir + "/err.txt"));
  std::string trace = testing::read_file(dir + "/trace.jsonl");
  EXPECT_NE(std::string::npos, trace.find(R"("ev":"port")")) << trace;  // it ran
  EXPECT_NE(std::string::npos, trace.find(R"("ev":"exit","code":255})")) << trace;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace dospc
