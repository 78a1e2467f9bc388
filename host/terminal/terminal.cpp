#include "host/terminal/terminal.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <optional>
#include <string_view>

#include "host/graphics_view.h"
#include "host/host_module.h"
#include "host/idle_pacer.h"
#include "host/pointer.h"
#include "host/screen_text.h"
#include "host/terminal/terminal_input.h"
#include "host/terminal/terminal_mouse.h"
#include "host/terminal/terminal_picture_view.h"
#include "host/terminal/terminal_screen.h"
#include "host/terminal/tty.h"

namespace dospc {
namespace {

// Output is drawn at most this often (pumps and waits always draw).
constexpr int kPresentIntervalMs = 15;
// While the program writes without polling, the keyboard is read this often.
constexpr uint64_t kInterruptIntervalMs = 10;
// The picture in the terminal is rendered at most this often: symbols 20
// times a second, images (many times the bytes) 10 times.
constexpr int kPictureIntervalMs = 50;
constexpr int kImageIntervalMs = 100;

// Mouse reports on: presses, then moves with a button held, then all moves
// (of the three the last one the terminal knows wins), in SGR form.
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
// Positions in pixels, and the question whether the terminal took that
// mode; it answers before any report in pixels.
constexpr char kPixelMouseOn[] = "\x1b[?1016h\x1b[?1016$p";

uint64_t now_ms() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

class TerminalHost : public Host {
 public:
  TerminalHost(const TerminalOptions& options, const termios& saved, CellSize size)
      : options_(options),
        size_(size),
        tty_(options.in_fd, options.out_fd, saved),
        input_(options.in_fd),
        picture_(options.in_fd, options.out_fd, options.picture) {}
  ~TerminalHost() override { tty_.give_back(); }
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  std::optional<int> pump(Machine& m) override { return service(m); }

  std::optional<int> idle(Machine& m) override {
    input_.wait(pacer_.wait_ms(m, now_ms()), now_ms());
    return service(m);
  }

  std::optional<int> delay(Machine& m, uint32_t ms) override {
    const uint64_t deadline = now_ms() + ms;
    for (;;) {
      if (auto code = service(m)) return code;
      uint64_t now = now_ms();
      if (now >= deadline) return std::nullopt;
      input_.wait(static_cast<int>(std::min<uint64_t>(deadline - now, 10)), now);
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
    if (window_) window_->pump(m);
    if (auto code = window_lost()) return code;
    if (int sig = tty_.terminating_signal()) return 128 + sig;
    return std::nullopt;
  }

  void beep(const Machine&) override { write_out("\a"); }

  // Standard error is the terminal the screen is drawn on, where a line
  // would spoil it: the message is shown on the terminal's last row
  // instead, in inverse, below the screen as it is now, until the next
  // picture draws the screen anew.
  void tell(const Machine& m, const std::string& message) override {
    draw(m);
    std::string line = "dospc: " + message;
    line.resize(std::min<std::size_t>(line.size(), static_cast<std::size_t>(std::max(size_.cols, 1))));
    write_out("\x1b" "7\x1b[" + std::to_string(size_.rows) + ";1H\x1b[0;7m" + line + "\x1b[0m\x1b[K\x1b" "8");
    told_row_ = size_.rows;
    painter_.invalidate();
    picture_shown_.reset();
  }

  void finish(Machine& m, int) override {
    if (window_) {
      window_->hide();
      window_.reset();
    }
    if (!tty_.held()) return;
    if (showing_ == Showing::picture) write_out(picture_.erase());
    tty_.give_back();
    // The last text screen stays in the user's terminal, above the prompt;
    // also after an end in graphics, so that a stop message stays readable.
    write_out(final_screen_text(m));
  }

 private:
  enum class Showing { text, picture, window };

  void write_out(std::string_view s) { tty_.write(s); }

  // Takes input, then ends the program if a signal asked for it, else draws.
  std::optional<int> service(Machine& m) {
    read_input(m);
    if (window_) window_->pump(m);
    if (auto code = window_lost()) return code;
    if (int sig = tty_.terminating_signal()) return 128 + sig;
    if (input_.closed()) return 128 + SIGHUP;  // the terminal went away
    draw(m);
    return std::nullopt;
  }

  // The window's display went away: the program ends as after a hangup,
  // and says why once the terminal is given back.
  std::optional<int> window_lost() {
    if (!window_) return std::nullopt;
    std::optional<std::string> why = window_->lost();
    if (!why) return std::nullopt;
    tell_at_exit("the display was lost (" + *why + ")");
    return kDisplayLostExitCode;
  }

  // Decodes what the terminal sent and hands it to the machine in order. A
  // mouse press may run the program's event procedure, which waits and so
  // reads input again: what was decoded before it stays first in taken_.
  // A button that comes with or after a move of the pointer waits there for
  // the next poll, so that the program sees the pointer arrive before the
  // button, as between a mouse's interrupts (cursoredit takes a press in its
  // bar only once it has seen the pointer there).
  void read_input(Machine& m) {
    std::vector<TerminalKey> keys;
    const uint64_t now = now_ms();
    if (input_.read(picture_.take_typed(), now, keys)) pacer_.input_came(now);
    taken_.insert(taken_.end(), keys.begin(), keys.end());
    bool moved = false;
    while (!taken_.empty()) {
      const TerminalKey k = taken_.front();
      if (k.kind == TerminalKey::Kind::mouse) {
        moved = point_mouse(k.mouse, m) || moved;
        if (moved && k.mouse.action != MouseReport::Action::move) return;
      }
      taken_.pop_front();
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

  // Moves the pointer to where the report points on the screen shown;
  // returns whether it moved. A graphics window beside the terminal has the
  // mouse itself.
  bool point_mouse(const MouseReport& r, Machine& m) {
    if (m.video.graphics_on && showing_ == Showing::window) return false;
    MouseUnits units = pixel_reports_ ? units_ : MouseUnits{};
    ScreenPoint p = m.video.graphics_on ? picture_.point(r, units, size_, m.video)
                                        : text_point(r, units);
    if (p.x == m.mouse.x && p.y == m.mouse.y) return false;
    m.mouse_moved(p.x, p.y);
    return true;
  }

  // The report moves the pointer, then presses or releases the button.
  void take_mouse(const MouseReport& r, Machine& m) {
    if (m.video.graphics_on && showing_ == Showing::window) return;
    point_mouse(r, m);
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

  // A cell's pixels for reports in pixels: as the terminal answered when
  // asked about pictures, else as it tells with its size; none (0) where
  // neither says.
  MouseUnits mouse_units() const {
    PixelSize cell = picture_.cell();
    if (!cell.known()) cell = terminal_cell_pixels(options_.out_fd);
    return {cell.width, cell.height};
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
    if (tty_.take_resized()) take_resize(out);
    if (told_row_ > 0) {  // the told line goes; the screen is drawn anew over it
      out += "\x1b[" + std::to_string(told_row_) + ";1H\x1b[0m\x1b[2K";
      told_row_ = 0;
    }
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
    // Once opened, the window shows the text screen too.
    if (window_) window_->show(m);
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
    Tty::keep_crash_screen(final_screen_text(m));
  }

  void take_resize(std::string& out) {
    if (auto size = terminal_size(options_.out_fd)) size_ = *size;
    // An image is made for the cells' pixels, which a resize may change.
    picture_.resized(terminal_cell_pixels(options_.out_fd));
    if (mouse_on_) units_ = mouse_units();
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
    if (showing_ == Showing::picture) {
      out += picture_.erase();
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
        window_ = open_window_view({options_.scale, options_.snapshot_dir, m.video.adapter}, why);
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
    if (showing_ == Showing::window) return;  // draw() shows it
    const PictureState want = picture_state(m);
    if (picture_shown_ == want) return;
    uint64_t now = now_ms();
    uint64_t interval =
        picture_.protocol() == PictureProtocol::symbols ? kPictureIntervalMs : kImageIntervalMs;
    if (picture_shown_ && now - last_picture_ms_ < interval) return;
    last_picture_ms_ = now;
    picture_shown_ = want;
    picture_.draw(m, size_, out);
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

  TerminalOptions options_;
  CellSize size_;
  Tty tty_;
  TerminalInput input_;
  IdlePacer pacer_;
  std::deque<TerminalKey> taken_;  // decoded, not yet handed to the machine
  bool mouse_on_ = false;          // the terminal was asked for mouse reports
  MouseUnits units_;               // a cell's pixels where 1016 was asked for
  bool pixel_reports_ = false;     // the terminal said it reports pixels
  // From the start on: output in the first interval waits for a poll too,
  // so graphics switched on and straight off again at the start (spheretrace
  // detects its adapter so) starts no picture or window.
  uint64_t last_draw_ms_ = now_ms();
  uint64_t last_interrupt_ms_ = 0;
  bool notice_shown_ = false;
  int told_row_ = 0;  // the row a told message is shown on, 0 for none
  TextPainter painter_;
  Showing showing_ = Showing::text;
  bool window_tried_ = false;
  std::unique_ptr<GraphicsView> window_;
  TerminalPictureView picture_;
  std::optional<PictureState> picture_shown_;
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
  if (Tty::in_use()) {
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
