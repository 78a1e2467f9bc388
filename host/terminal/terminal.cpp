#include "host/terminal/terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string_view>

#include "host/graphics_view.h"
#include "host/host_module.h"
#include "host/idle_pacer.h"
#include "host/pointer.h"
#include "host/terminal/terminal_keys.h"
#include "host/terminal/terminal_mouse.h"
#include "host/terminal/terminal_picture.h"
#include "host/terminal/terminal_query.h"
#include "host/terminal/terminal_screen.h"
#include "host/termination_signals.h"
#include "machine/write_all.h"

namespace dospc {
namespace {

// An ESC followed by nothing for this long is the Esc key, not the start of
// a key sequence.
constexpr int kEscTimeoutMs = 30;
// Output is drawn at most this often (pumps and waits always draw).
constexpr int kPresentIntervalMs = 15;
// While the program writes without polling, the keyboard is read this often.
constexpr uint64_t kInterruptIntervalMs = 10;
// The picture in the terminal is rendered at most this often: symbols 20
// times a second, images (many times the bytes) 10 times.
constexpr int kPictureIntervalMs = 50;
constexpr int kImageIntervalMs = 100;
// How long the terminal may take to say what it can do with pictures; a
// terminal that answers at all ends the wait at once.
constexpr int kQueryTimeoutMs = 500;

// Enter: the alternate screen, cleared. Leave: mouse reports off (whether
// or not they were on), attributes reset, cursor shown, the user's screen
// back. The leave string is written from signal handlers too, so it is a
// constant.
constexpr char kEnterScreen[] = "\x1b[?1049h\x1b[0m\x1b[H\x1b[2J\x1b[?25h";
constexpr char kLeaveScreen[] =
    "\x1b[?1016l\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l";
// Mouse reports on: presses, then moves with a button held, then all moves
// (of the three the last one the terminal knows wins), in SGR form.
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
// Positions in pixels, and the question whether the terminal took that
// mode; it answers before any report in pixels.
constexpr char kPixelMouseOn[] = "\x1b[?1016h\x1b[?1016$p";

// What the signal handlers need to give the terminal back. Only one
// terminal host is active at a time.
struct TtyState {
  volatile sig_atomic_t active = 0;
  int in_fd = 0;
  int out_fd = 1;
  termios saved{};
};
TtyState g_tty;
volatile sig_atomic_t g_resized = 0;  // SIGWINCH came

constexpr int kCrashes[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Async-signal-safe: tcsetattr and write only.
void restore_tty() {
  if (!g_tty.active) return;
  g_tty.active = 0;
  ::tcsetattr(g_tty.in_fd, TCSAFLUSH, &g_tty.saved);  // unread keys must not reach the shell
  ssize_t ignored = ::write(g_tty.out_fd, kLeaveScreen, sizeof kLeaveScreen - 1);
  (void)ignored;
}

// The last text screen as terminal bytes (final_screen_text), kept ready
// for a handler of a crash, which may only write. Two buffers: the handler
// takes the one completed last, never one being filled.
struct CrashScreen {
  static constexpr std::size_t kSize = kTextRows * (kTextCols * 16 + 8);  // SGR + UTF-8
  char bytes[2][kSize];
  std::size_t length[2] = {0, 0};
  volatile sig_atomic_t ready = -1;  // the complete buffer, -1 none yet
};
CrashScreen g_crash_screen;

void keep_crash_screen(const std::string& text) {
  CrashScreen& c = g_crash_screen;
  const int fill = c.ready == 0 ? 1 : 0;
  c.length[fill] = std::min(text.size(), CrashScreen::kSize);
  std::memcpy(c.bytes[fill], text.data(), c.length[fill]);
  std::atomic_signal_fence(std::memory_order_release);
  c.ready = fill;
}

// Async-signal-safe: write only.
void write_crash_screen() {
  const int ready = g_crash_screen.ready;
  std::atomic_signal_fence(std::memory_order_acquire);
  if (ready < 0) return;
  ssize_t ignored = ::write(g_tty.out_fd, g_crash_screen.bytes[ready], g_crash_screen.length[ready]);
  (void)ignored;
}

// Gives the terminal back with the last screen above the prompt, as every
// other end does, and lets the signal take its default course.
void die_by(int sig) {
  const bool had_terminal = g_tty.active;
  restore_tty();
  if (had_terminal) write_crash_screen();
  TerminationSignals::end_by_default(sig);
}

void on_crash(int sig) { die_by(sig); }

void on_winch(int) { g_resized = 1; }

uint64_t now_ms() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Writes all of data, waiting while the terminal takes no more; gives up
// quietly if the terminal is gone.
void write_to_terminal(int fd, std::string_view data) {
  for (;;) {
    data.remove_prefix(write_all(fd, data));
    if (data.empty() || errno != EAGAIN) return;
    pollfd p{fd, POLLOUT, 0};
    ::poll(&p, 1, 100);
  }
}

std::optional<CellSize> terminal_size(int fd) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return std::nullopt;
  return CellSize{ws.ws_col, ws.ws_row};
}

// The size of a cell in pixels as the terminal reports it with its window
// size; unknown (0) where it does not.
PixelSize cell_pixels(int fd) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return {};
  return {ws.ws_xpixel / ws.ws_col, ws.ws_ypixel / ws.ws_row};
}

class TerminalHost : public Host {
 public:
  TerminalHost(const TerminalOptions& options, const termios& saved, CellSize size)
      : options_(options), size_(size) {
    g_tty.in_fd = options.in_fd;
    g_tty.out_fd = options.out_fd;
    g_tty.saved = saved;
    g_resized = 0;
    g_crash_screen.ready = -1;
    install_handlers();
    termios raw = saved;
    // No echo, no line editing, no signals from keys (Ctrl-C arrives as a
    // byte), no flow control or CR translation. Output processing stays.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    g_tty.active = 1;
    ::tcsetattr(options.in_fd, TCSANOW, &raw);
    write_out(kEnterScreen);
  }
  ~TerminalHost() override { give_back(); }
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  std::optional<int> pump(Machine& m) override { return service(m); }

  std::optional<int> idle(Machine& m) override {
    wait_for_input(pacer_.wait_ms(m, now_ms()));
    return service(m);
  }

  std::optional<int> delay(Machine& m, uint32_t ms) override {
    const uint64_t deadline = now_ms() + ms;
    for (;;) {
      if (auto code = service(m)) return code;
      uint64_t now = now_ms();
      if (now >= deadline) return std::nullopt;
      wait_for_input(static_cast<int>(std::min<uint64_t>(deadline - now, 10)));
    }
  }

  void present(const Machine& m) override {
    if (now_ms() - last_draw_ms_ >= kPresentIntervalMs) draw(m);
  }

  // Reads the keyboard now and then while the program writes without
  // polling, so that Ctrl-C and type-ahead are not held back until it waits.
  std::optional<int> keyboard_interrupt(Machine& m) override {
    uint64_t now = now_ms();
    if (now - last_interrupt_ms_ < kInterruptIntervalMs) return std::nullopt;
    last_interrupt_ms_ = now;
    read_input(m);
    if (int sig = terminating_.caught()) return 128 + sig;
    return std::nullopt;
  }

  void beep(const Machine&) override { write_out("\a"); }

  void finish(Machine& m, int) override {
    if (window_) {
      window_->hide();
      window_.reset();
    }
    if (!g_tty.active) return;
    if (showing_ == Showing::picture && renderer_) write_out(renderer_->erase());
    give_back();
    // The last text screen stays in the user's terminal, above the prompt;
    // also after an end in graphics, so that a stop message stays readable.
    write_out(final_screen_text(m));
  }

 private:
  enum class Showing { text, picture, window };

  void install_handlers() {
    for (int sig : kCrashes) other_signals_.install(sig, on_crash);
    other_signals_.install(SIGWINCH, on_winch);
  }

  void give_back() {
    restore_tty();
    terminating_.restore();
    other_signals_.restore();
  }

  void write_out(std::string_view s) { write_to_terminal(options_.out_fd, s); }

  // Takes input, then ends the program if a signal asked for it, else draws.
  std::optional<int> service(Machine& m) {
    read_input(m);
    if (window_) window_->pump(m);
    if (int sig = terminating_.caught()) return 128 + sig;
    if (input_closed_) return 128 + SIGHUP;  // the terminal went away
    draw(m);
    return std::nullopt;
  }

  // Waits up to ms for input (or a signal).
  void wait_for_input(int ms) {
    if (decoder_.pending())  // wake up when a lone ESC has become the Esc key
      ms = std::clamp(static_cast<int>(last_byte_ms_ + kEscTimeoutMs - now_ms()), 0, ms);
    pollfd p{options_.in_fd, POLLIN, 0};
    ::poll(&p, input_closed_ ? 0 : 1, ms);
  }

  // Decodes what the terminal sent and hands it to the machine in order. A
  // mouse press may run the program's event procedure, which waits and so
  // reads input again: what was decoded before it stays first in input_.
  void read_input(Machine& m) {
    std::vector<TerminalKey> keys;
    if (!typed_during_query_.empty()) {
      decoder_.feed(typed_during_query_, keys);
      typed_during_query_.clear();
      last_byte_ms_ = now_ms();
    }
    while (!input_closed_) {
      pollfd p{options_.in_fd, POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) break;
      char buf[1024];
      ssize_t n = ::read(options_.in_fd, buf, sizeof buf);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) break;
      if (n <= 0) {
        input_closed_ = true;
        break;
      }
      decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)), keys);
      last_byte_ms_ = now_ms();
      pacer_.input_came(last_byte_ms_);
    }
    if (decoder_.pending() && now_ms() - last_byte_ms_ >= kEscTimeoutMs) decoder_.flush(keys);
    input_.insert(input_.end(), keys.begin(), keys.end());
    while (!input_.empty()) {
      TerminalKey k = input_.front();
      input_.pop_front();
      take(k, m);
    }
  }

  void take(const TerminalKey& k, Machine& m) {
    switch (k.kind) {
      case TerminalKey::Kind::key: m.keyboard.push(k.key); break;
      case TerminalKey::Kind::ctrl_break: m.keyboard.press_ctrl_break(); break;
      case TerminalKey::Kind::mouse: take_mouse(k.mouse, m); break;
      case TerminalKey::Kind::pixel_mouse: pixel_reports_ = true; break;
    }
  }

  // The report moves the pointer to where it points on the screen shown,
  // then presses or releases the button. A graphics window beside the
  // terminal has the mouse itself.
  void take_mouse(const MouseReport& r, Machine& m) {
    if (m.video.graphics_on && showing_ == Showing::window) return;
    MouseUnits units = pixel_reports_ ? units_ : MouseUnits{};
    ScreenPoint p = m.video.graphics_on
                        ? graphics_point(r, units, shown_picture_area(), m.video.width, m.video.height)
                        : text_point(r, units);
    m.mouse_moved(p.x, p.y);
    if (r.action == MouseReport::Action::move) return;
    const bool down = r.action == MouseReport::Action::press;
    switch (r.button) {
      case MouseReport::Button::left: m.mouse_button(MouseButton::left, down); break;
      case MouseReport::Button::right: m.mouse_button(MouseButton::right, down); break;
      case MouseReport::Button::none:  // a release that does not say which
        if (!down) {
          m.mouse_button(MouseButton::left, false);
          m.mouse_button(MouseButton::right, false);
        }
        break;
      default: break;  // the middle button and the wheel: a two-button mouse has none
    }
  }

  // Where the graphics picture is (or will be) drawn in the terminal.
  CellRect shown_picture_area() const {
    if (!picture_area_.empty()) return picture_area_;
    return centred(fit_picture(size_.cols, size_.rows));
  }

  // A cell's pixels for reports in pixels: as the terminal answered when
  // asked about pictures, else as it tells with its size; none (0) where
  // neither says.
  MouseUnits mouse_units() const {
    PixelSize cell = cell_.known() ? cell_ : cell_pixels(options_.out_fd);
    return {cell.width, cell.height};
  }

  CellRect centred(CellSize fit) const {
    return {(size_.cols - fit.cols) / 2, (size_.rows - fit.rows) / 2, fit.cols, fit.rows};
  }

  // Once the program uses the mouse, the terminal is asked for its reports;
  // the leave string turns them off again at every end.
  void start_mouse(const Machine& m, std::string& out) {
    if (mouse_on_ || !m.mouse_driver.installed || !m.mouse_driver.in_use()) return;
    mouse_on_ = true;
    out += kMouseOn;
    units_ = mouse_units();
    if (units_.pixels()) out += kPixelMouseOn;
  }

  bool too_small() const { return size_.cols < kTextCols || size_.rows < kTextRows; }

  void draw(const Machine& m) {
    last_draw_ms_ = now_ms();
    std::string out;
    if (g_resized) take_resize(out);
    start_mouse(m, out);
    if (too_small()) {
      if (!notice_shown_) show_notice(out);
    } else {
      if (notice_shown_) {
        notice_shown_ = false;
        clear_screen(out);
      }
      if (m.video.graphics_on) draw_graphics(m, out);
      else draw_text(m, out);
    }
    if (!out.empty()) write_out(out);
    keep_last_screen(m);
  }

  // Keeps the last text screen ready for a crash handler whenever it changed.
  void keep_last_screen(const Machine& m) {
    const std::array<uint64_t, 3> now = {m.text.generation,
                                         static_cast<uint64_t>(m.text.cursor_col),
                                         static_cast<uint64_t>(m.text.cursor_row)};
    if (kept_screen_ == now) return;
    kept_screen_ = now;
    keep_crash_screen(final_screen_text(m));
  }

  void take_resize(std::string& out) {
    g_resized = 0;
    if (auto size = terminal_size(options_.out_fd)) size_ = *size;
    // An image is made for the cells' pixels, which a resize may change.
    if (PixelSize cell = cell_pixels(options_.out_fd); cell.known() && cell != cell_) {
      cell_ = cell;
      if (protocol_ != PictureProtocol::symbols) renderer_.reset();
    }
    if (mouse_on_) units_ = mouse_units();
    picture_area_ = {};
    notice_shown_ = false;
    clear_screen(out);
  }

  // Clears the terminal and forgets what it showed, so all is drawn anew.
  void clear_screen(std::string& out) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    painter_.invalidate();
    picture_shown_.reset();
  }

  void show_notice(std::string& out) {
    std::string notice = "Terminal too small: " + std::to_string(kTextCols) + " x " +
                         std::to_string(kTextRows) + " needed, " + std::to_string(size_.cols) +
                         " x " + std::to_string(size_.rows) + " found";
    notice.resize(std::min<std::size_t>(notice.size(), static_cast<std::size_t>(size_.cols)));
    out += "\x1b[0m\x1b[H\x1b[2J" + notice;
    notice_shown_ = true;
  }

  void draw_text(const Machine& m, std::string& out) {
    if (showing_ == Showing::window) window_->hide();
    if (showing_ == Showing::picture) {
      if (renderer_) out += renderer_->erase();
      clear_screen(out);
    }
    if (showing_ != Showing::text) out += "\x1b[?25h";
    showing_ = Showing::text;
    if (painter_.needs_paint(m)) painter_.paint(m, out);
  }

  void draw_graphics(const Machine& m, std::string& out) {
    if (showing_ == Showing::text) {
      if (options_.allow_window && !window_tried_) {
        window_tried_ = true;
        std::string why;
        window_ = open_window_view(options_.scale, why);
        // Said after the terminal is given back, where it stays readable.
        if (!why.empty()) tell_at_exit("graphics was shown in the terminal: " + why);
      }
      showing_ = window_ ? Showing::window : Showing::picture;
      picture_shown_.reset();
      if (showing_ == Showing::picture) {
        out += "\x1b[?25l";
        clear_screen(out);
      }
    }
    const PictureState want = picture_state(m);
    if (picture_shown_ == want) return;
    uint64_t now = now_ms();
    uint64_t interval = showing_ == Showing::window              ? kWindowFrameMs
                        : protocol_ == PictureProtocol::symbols ? kPictureIntervalMs
                                                                : kImageIntervalMs;
    if (picture_shown_ && now - last_picture_ms_ < interval) return;
    last_picture_ms_ = now;
    picture_shown_ = want;
    if (showing_ == Showing::window) window_->show(m);
    else draw_picture(m, out);
  }

  // What the terminal's picture shows: the graphics screen and, while the
  // mouse driver shows it, the pointer.
  struct PictureState {
    uint64_t video_generation = 0;
    bool pointer = false;
    uint64_t pointer_generation = 0;
    bool operator==(const PictureState&) const = default;
  };
  static PictureState picture_state(const Machine& m) {
    bool pointer = pointer_shown(m);
    return {m.video.generation, pointer, pointer ? m.mouse_driver.generation() : 0};
  }

  void draw_picture(const Machine& m, std::string& out) {
    if (!renderer_) renderer_ = make_renderer();
    CellSize fit;
    if (protocol_ == PictureProtocol::symbols) {
      fit = fit_picture(size_.cols, size_.rows);
    } else {
      // A sixel image that reaches the last row would scroll the screen.
      int rows = protocol_ == PictureProtocol::sixel ? size_.rows - 1 : size_.rows;
      fit = fit_image(size_.cols, rows, cell_).cells;
    }
    std::vector<std::string> lines;
    if (pointer_shown(m)) {
      // The pointer goes over a copy; the framebuffer stays as the program drew it.
      Video with_pointer = m.video;
      with_pointer.framebuffer = frame_with_pointer(m);
      lines = renderer_->render(with_pointer, fit);
    } else {
      lines = renderer_->render(m.video, fit);
    }
    picture_area_ = centred(fit);
    const int left = picture_area_.left, top = picture_area_.top;
    for (std::size_t i = 0; i < lines.size(); ++i)
      out += "\x1b[" + std::to_string(top + static_cast<int>(i) + 1) + ';' + std::to_string(left + 1) +
             'H' + lines[i];
  }

  // The renderer for the protocol the terminal takes, asked once.
  std::unique_ptr<PictureRenderer> make_renderer() {
    if (!protocol_known_) choose_protocol_once();
    std::unique_ptr<PictureRenderer> r;
    if (protocol_ == PictureProtocol::kitty) r = make_kitty_renderer(cell_);
    if (protocol_ == PictureProtocol::sixel) r = make_sixel_renderer(cell_);
    if (r) return r;
    protocol_ = PictureProtocol::symbols;
    return make_picture_renderer();
  }

  void choose_protocol_once() {
    protocol_known_ = true;
    cell_ = cell_pixels(options_.out_fd);
    if (options_.picture) {
      protocol_ = *options_.picture;
      return;
    }
    const char* term = std::getenv("TERM");
    if (term && std::string_view(term).starts_with("linux")) return;  // the console takes neither
    TerminalGraphics g = query_terminal_graphics(options_.in_fd, options_.out_fd, kQueryTimeoutMs,
                                                 typed_during_query_);
    if (g.cell.known()) cell_ = g.cell;
    g.cell = cell_;
    protocol_ = choose_protocol(g);
  }

  TerminalOptions options_;
  CellSize size_;
  // The first terminating signal asks the program to end at its next poll;
  // a second one (a program that never polls) ends it at once.
  TerminationSignals terminating_{die_by};
  SignalHandlers other_signals_;  // crashes and SIGWINCH
  TerminalKeyDecoder decoder_;
  IdlePacer pacer_;
  std::deque<TerminalKey> input_;  // decoded, not yet handed to the machine
  bool mouse_on_ = false;          // the terminal was asked for mouse reports
  MouseUnits units_;               // a cell's pixels where 1016 was asked for
  bool pixel_reports_ = false;     // the terminal said it reports pixels
  uint64_t last_byte_ms_ = 0;
  bool input_closed_ = false;
  // From the start on: output in the first interval waits for a poll too,
  // so graphics switched on and straight off again at the start (spheretrace
  // detects its adapter so) starts no picture or window.
  uint64_t last_draw_ms_ = now_ms();
  uint64_t last_interrupt_ms_ = 0;
  bool notice_shown_ = false;
  TextPainter painter_;
  Showing showing_ = Showing::text;
  bool window_tried_ = false;
  std::unique_ptr<GraphicsView> window_;
  std::unique_ptr<PictureRenderer> renderer_;
  bool protocol_known_ = false;
  PictureProtocol protocol_ = PictureProtocol::symbols;
  PixelSize cell_;
  std::string typed_during_query_;  // keys that came with the terminal's answers
  std::optional<PictureState> picture_shown_;
  CellRect picture_area_;  // where the picture was drawn last
  uint64_t last_picture_ms_ = 0;
  std::optional<std::array<uint64_t, 3>> kept_screen_;  // generation and cursor kept for a crash
};

}  // namespace

std::unique_ptr<Host> make_terminal_host(const TerminalOptions& options, std::string& error) {
  const char* use_headless = "; for scripted use set DOSPC_DISPLAY=headless";
  if (!::isatty(options.in_fd) || !::isatty(options.out_fd)) {
    error = std::string("the terminal display needs standard input and output on a terminal") +
            use_headless;
    return nullptr;
  }
  if (g_tty.active) {
    error = "the terminal is already taken over by another host";
    return nullptr;
  }
  termios saved{};
  if (::tcgetattr(options.in_fd, &saved) != 0) {
    error = "cannot read the terminal's settings";
    return nullptr;
  }
  // A terminal that does not tell its size is taken as large enough.
  CellSize size = terminal_size(options.out_fd).value_or(CellSize{kTextCols, kTextRows});
  if (size.cols < kTextCols || size.rows < kTextRows) {
    error = "the terminal is too small: the program needs " + std::to_string(kTextCols) + " x " +
            std::to_string(kTextRows) + " characters, the terminal has " +
            std::to_string(size.cols) + " x " + std::to_string(size.rows) +
            "; enlarge it, or for scripted use set DOSPC_DISPLAY=headless";
    return nullptr;
  }
  return std::make_unique<TerminalHost>(options, saved, size);
}

}  // namespace dospc
