/*
 * Runs desktop tools for tests through the shell and reads back what they show. The free helpers
 * quote arguments, run commands and poll conditions. TmuxSession passes every request through
 * tmux(), aimed at its own server socket and its session "t". XvfbServer forks Xvfb, reads the
 * display number from a pipe, then proves the display with a raw X connection set-up, retrying in
 * its constructor. x_screenshot dumps the root window with xwd and decodes the big-endian dump
 * into a Picture.
 */
#include "testsupport/desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "testsupport/run_program.h"

namespace dospc::testing {
namespace {

// Each embedded single quote becomes '\'' (close, escaped quote, reopen), so it's becomes
// 'it'\''s', one word for sh.
std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

// command -v exits 0 only when the name resolves; its output and errors are thrown away.
bool have_tool(const std::string& name) {
  return std::system(("command -v " + quoted(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// A failed popen gives an empty string, the same as a command that prints nothing.
std::string command_output(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// done() is checked before any pause, so a condition already true returns at once without calling
// between().
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit,
                const std::function<void()>& between) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    // The limit is only looked at after a false done(), so a condition met in the last pause still
    // counts.
    if (std::chrono::steady_clock::now() > end) return false;
    between();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// ---- tmux ----

bool TmuxSession::available() { return have_tool("tmux"); }

// socket_ must be set before the first tmux() call, since each call passes it with -S.
TmuxSession::TmuxSession(int cols, int rows, const std::string& command) {
  // The server's socket lives in a scratch folder, so it goes with the
  // folder instead of piling up in tmux's own folder under /tmp.
  socket_ = make_scratch_dir() + "/tmux.sock";
  // The session is named t; every other request targets it with -t t.
  tmux("new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " -s t " +
       quoted(command));
}

// Ending the private server also ends the command still running in its pane.
TmuxSession::~TmuxSession() { tmux("kill-server"); }

std::string TmuxSession::tmux(const std::string& args) {
  // TMUX is unset so a test run from inside tmux does not reach the outer server, and -f /dev/null
  // keeps user settings out; errors are discarded, so a failed request reads as empty output.
  return command_output("env -u TMUX tmux -S " + dospc::testing::quoted(socket_) + " -f /dev/null " +
                        args + " 2>/dev/null");
}

std::vector<std::string> TmuxSession::lines(bool escapes) {
  // -J joins wrapped lines into one; -e keeps the escape sequences for attributes.
  std::string text = tmux(std::string("capture-pane -p -J") + (escapes ? " -e" : "") + " -t t");
  std::vector<std::string> out;
  std::size_t at = 0;
  // Only text ended by a newline becomes a line; anything after the last newline is dropped.
  for (std::size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) {
    std::string line = text.substr(at, nl - at);
    // On an all-blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
    // is erased.
    if (!escapes) line.erase(line.find_last_not_of(' ') + 1);
    out.push_back(line);
  }
  return out;
}

bool TmuxSession::shows(const std::string& text) {
  for (const std::string& line : lines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

bool TmuxSession::wait_for(const std::string& text, std::chrono::milliseconds limit) {
  return wait_until([&] { return shows(text); }, limit);
}

// names goes in unquoted, so "C-c Enter" is two keys.
void TmuxSession::keys(const std::string& names) { tmux("send-keys -t t " + names); }

// -l sends the text as characters, and -- keeps text that starts with a dash from being read as an
// option.
void TmuxSession::type(const std::string& text) { tmux("send-keys -t t -l -- " + quoted(text)); }

std::string TmuxSession::format(const std::string& format) {
  std::string value = tmux("display-message -p -t t " + quoted(format));
  // display-message ends its value with a newline, which the caller does not want.
  if (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

// ---- Xvfb ----

bool XvfbServer::available() { return have_tool("Xvfb"); }

XvfbServer::XvfbServer(const std::string& screen) {
  // Up to three starts; stop() between them reaps a half-started server and clears display_.
  for (int attempt = 0; attempt < 3; ++attempt) {
    start(screen);
    if (!display_.empty() && answers()) return;
    stop();
  }
}

void XvfbServer::start(const std::string& screen) {
  int fds[2];
  // Without a pipe, nothing is started and display_ stays empty.
  if (::pipe(fds) != 0) return;
  // A failed fork leaves pid_ at -1, so the read loop below is skipped and stop() has nothing to
  // kill.
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(fds[0]);
    // The child's standard streams go to /dev/null; the pipe's write end stays open across exec
    // for -displayfd.
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::string fd = std::to_string(fds[1]);
    // -noreset: the server stays as it is when its last client leaves (a
    // reset refuses clients for a moment, so a program started just then
    // would find no display).
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0", screen.c_str(), "-nolisten",
             "tcp", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  // Xvfb writes the display number it took once it accepts clients.
  std::string number;
  // Reads one byte at a time until a newline, end of file, a read error or 10 s without data;
  // "42\n" gives display_ ":42".
  pollfd p{fds[0], POLLIN, 0};
  while (pid_ > 0 && ::poll(&p, 1, 10000) > 0) {
    char c;
    if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  ::close(fds[0]);
  // No digits leaves display_ empty, which the constructor takes as a failed start.
  if (!number.empty()) display_ = ":" + number;
}

XvfbServer::~XvfbServer() { stop(); }

void XvfbServer::stop() {
  // Cleared first, so display() reads empty after stop() even when no process was started.
  display_.clear();
  // waitpid after SIGTERM reaps the child, so no zombie is left and the next start gets a fresh
  // pid_.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

// Whether the server takes a client: the X connection set-up (little-endian,
// protocol 11.0, no authorisation) gets a reply that starts with 1, success.
bool XvfbServer::answers() const {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // c_str() + 1 skips the colon: display ":42" gives /tmp/.X11-unix/X42.
  std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%s", display_.c_str() + 1);
  const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  unsigned char reply = 0;
  pollfd p{fd, POLLIN, 0};
  // Each step runs only if the one before succeeded; the reply gets up to 30 s.
  bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            ::write(fd, setup, sizeof setup) == static_cast<ssize_t>(sizeof setup) &&
            ::poll(&p, 1, 30000) > 0 && ::read(fd, &reply, 1) == 1 && reply == 1;
  ::close(fd);
  return ok;
}

namespace {

// Reads four bytes most significant first; callers must make sure at + 3 lies inside d.
uint32_t be32(const std::string& d, std::size_t at) {
  auto b = [&](std::size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(d[at + i])); };
  return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

// Decodes an X window dump of a 24-bit screen (24 or 32 bits a pixel).
Picture read_xwd(const std::string& d) {
  Picture p;
  // Every header field read below lies within the first 100 bytes, so a shorter dump gives an
  // empty picture.
  if (d.size() < 100) return p;
  const uint32_t header = be32(d, 0), width = be32(d, 16), height = be32(d, 20);
  // lsb_first is set when the field at offset 28 is 0.
  const uint32_t lsb_first = be32(d, 28) == 0, bpp = be32(d, 44), line = be32(d, 48);
  const uint32_t ncolors = be32(d, 76);
  // Pixel rows begin after the header and ncolors entries of 12 bytes each.
  const std::size_t start = header + ncolors * 12;
  if ((bpp != 32 && bpp != 24) || d.size() < start + static_cast<std::size_t>(line) * height) return p;
  const std::size_t bytes = bpp / 8;
  p.width = static_cast<int>(width);
  p.height = static_cast<int>(height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      // line is the row stride in bytes and may be wider than width * bytes.
      std::size_t at = start + static_cast<std::size_t>(y) * line + x * bytes;
      auto byte = [&](std::size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(d[at + i])); };
      // With 32 bits, bytes 00 11 22 33 give 0x221100 when lsb_first, else the last three read as
      // 0x112233.
      uint32_t v = lsb_first ? byte(0) | byte(1) << 8 | byte(2) << 16
                             : byte(bytes - 3) << 16 | byte(bytes - 2) << 8 | byte(bytes - 1);
      p.pixels.push_back(v);
    }
  return p;
}

}  // namespace

Picture x_screenshot(const std::string& display, const std::string& dir) {
  std::string file = dir + "/shot.xwd";
  std::string cmd = "xwd -root -silent -display " + display + " > '" + file + "' 2>/dev/null";
  // A failing xwd gives an empty picture, width 0.
  if (std::system(cmd.c_str()) != 0) return {};
  return read_xwd(read_file(file));
}

std::string unused_display() {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Starting at 100 + pid % 400 spreads parallel test processes over different numbers; a failed
  // check counts as free.
  for (int n = 100 + ::getpid() % 400;; ++n) {
    std::string num = std::to_string(n);
    if (!fs::exists("/tmp/.X11-unix/X" + num, ec) && !fs::exists("/tmp/.X" + num + "-lock", ec))
      return ":" + num;
  }
}

// The settings exist only in AddressSanitizer builds.
std::map<std::string, std::string> sdl_leak_checker_env(const std::string& dir) {
#ifdef __SANITIZE_ADDRESS__
  if (std::FILE* f = std::fopen((dir + "/lsan.supp").c_str(), "w")) {
    std::fputs("leak:libdbus-1.so\n", f);
    std::fclose(f);
  }
  return {{"SDL_RENDER_DRIVER", "software"},
          {"SDL_FRAMEBUFFER_ACCELERATION", "0"},
          {"LSAN_OPTIONS", "print_suppressions=0:suppressions=" + dir + "/lsan.supp"}};
#else
  (void)dir;
  return {};
#endif
}

std::string sdl_leak_checker_words(const std::string& dir) {
  std::string words;
  // std::map keeps the names sorted, so the words come out in name order.
  for (const auto& [name, value] : sdl_leak_checker_env(dir)) words += name + "=" + quoted(value) + " ";
  return words;
}

}  // namespace dospc::testing
