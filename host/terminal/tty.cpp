#include "host/terminal/tty.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "machine/text_screen.h"
#include "machine/write_all.h"

namespace dospc {
namespace {

// Enter: the alternate screen, cleared. Leave: mouse reports off (whether
// or not they were on), attributes reset, cursor shown, the user's screen
// back. The leave string is written from signal handlers too, so it is a
// constant.
constexpr char kEnterScreen[] = "\x1b[?1049h\x1b[0m\x1b[H\x1b[2J\x1b[?25h";
constexpr char kLeaveScreen[] =
    "\x1b[?1016l\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l";

// What the signal handlers need to give the terminal back.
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

}  // namespace

Tty::Tty(int in_fd, int out_fd, const termios& saved) : out_fd_(out_fd), terminating_(die_by) {
  g_tty.in_fd = in_fd;
  g_tty.out_fd = out_fd;
  g_tty.saved = saved;
  g_resized = 0;
  g_crash_screen.ready = -1;
  for (int sig : kCrashes) other_signals_.install(sig, on_crash);
  other_signals_.install(SIGWINCH, on_winch);
  termios raw = saved;
  // No echo, no line editing, no signals from keys (Ctrl-C arrives as a
  // byte), no flow control or CR translation. Output processing stays.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  g_tty.active = 1;
  ::tcsetattr(in_fd, TCSANOW, &raw);
  write(kEnterScreen);
}

bool Tty::in_use() { return g_tty.active; }

void Tty::give_back() {
  restore_tty();
  terminating_.restore();
  other_signals_.restore();
}

bool Tty::held() const { return g_tty.active; }

bool Tty::take_resized() {
  if (!g_resized) return false;
  g_resized = 0;
  return true;
}

void Tty::keep_crash_screen(std::string_view text) {
  CrashScreen& c = g_crash_screen;
  const int fill = c.ready == 0 ? 1 : 0;
  c.length[fill] = std::min(text.size(), CrashScreen::kSize);
  std::memcpy(c.bytes[fill], text.data(), c.length[fill]);
  std::atomic_signal_fence(std::memory_order_release);
  c.ready = fill;
}

void Tty::write(std::string_view data) const {
  for (;;) {
    data.remove_prefix(write_all(out_fd_, data));
    if (data.empty() || errno != EAGAIN) return;
    pollfd p{out_fd_, POLLOUT, 0};
    ::poll(&p, 1, 100);
  }
}

PixelSize terminal_cell_pixels(int fd) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return {};
  return {ws.ws_xpixel / ws.ws_col, ws.ws_ypixel / ws.ws_row};
}

std::optional<CellSize> terminal_size(int fd) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return std::nullopt;
  return CellSize{ws.ws_col, ws.ws_row};
}

}  // namespace dospc
