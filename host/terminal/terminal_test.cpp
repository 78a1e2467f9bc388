#include "host/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "testsupport/desktop.h"
#include "testsupport/run_program.h"

namespace dospc {
namespace {

using namespace std::chrono_literals;

using testing::wait_until;

// A pseudo terminal of a given size: the host gets the slave side, the test
// types into and reads from the master side.
class Pty {
 public:
  Pty(int cols, int rows) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(master_, TIOCSWINSZ, &ws);
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~Pty() {
    ::close(slave_);
    ::close(master_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  bool ok() const { return slave_ >= 0; }
  // Tells the terminal's size in pixels too, as terminals on a desktop do.
  void set_pixels(int cols, int rows, int width, int height) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_xpixel = static_cast<unsigned short>(width);
    ws.ws_ypixel = static_cast<unsigned short>(height);
    ::ioctl(master_, TIOCSWINSZ, &ws);
  }
  int slave() const { return slave_; }
  TerminalOptions options() const { return {slave_, slave_}; }
  void type(std::string_view bytes) { ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  // Reads what the terminal was sent so far.
  const std::string& output() {
    char buf[4096];
    ssize_t n;
    while ((n = ::read(master_, buf, sizeof buf)) > 0) output_.append(buf, static_cast<std::size_t>(n));
    return output_;
  }
  termios modes() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
  }
  bool raw() const { return !(modes().c_lflag & ICANON); }

 private:
  int master_ = -1, slave_ = -1;
  std::string output_;
};

// Whether fd has input to read now.
bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) == 1;
}

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST(TerminalHost, RefusesNoTerminalAndTooSmallTerminal) {
  std::string error;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  EXPECT_EQ(make_terminal_host({fds[0], fds[1]}, error), nullptr);
  EXPECT_NE(error.find("DOSPC_DISPLAY=headless"), std::string::npos) << error;
  ::close(fds[0]);
  ::close(fds[1]);

  Pty pty(60, 20);
  ASSERT_TRUE(pty.ok());
  termios before = pty.modes();
  EXPECT_EQ(make_terminal_host(pty.options(), error), nullptr);
  for (const char* part : {"80 x 25", "60 x 20", "DOSPC_DISPLAY=headless"})
    EXPECT_NE(error.find(part), std::string::npos) << error;
  EXPECT_TRUE(same_modes(before, pty.modes()));
}

TEST(TerminalHost, TakesKeysAndGivesTheTerminalBackWithTheLastScreen) {
  Pty pty(100, 30);
  ASSERT_TRUE(pty.ok());
  termios before = pty.modes();
  std::string error;
  auto host = make_terminal_host(pty.options(), error);
  ASSERT_NE(host, nullptr) << error;
  EXPECT_TRUE(pty.raw());

  Machine m(false);
  pty.type("a\x1b[A\xc3\xa4\r\x03");
  auto read_all = [&] { return m.keyboard.size() >= 4 && m.keyboard.break_pending(); };
  ASSERT_TRUE(wait_until(read_all, 30s, [&] {
    EXPECT_FALSE(host->idle(m));
    pty.output();
  }));
  // Ctrl-Break puts its 0000h key behind the typed ones.
  for (uint16_t key : {0x1E61, 0x4800, 0x0084, 0x1C0D, 0x0000}) EXPECT_EQ(m.keyboard.pop(), key);

  // A lone ESC becomes the Esc key once nothing follows it.
  pty.type("\x1b");
  ASSERT_TRUE(wait_until([&] { return !m.keyboard.empty(); }, 30s, [&] { host->idle(m); }));
  EXPECT_EQ(m.keyboard.pop(), 0x011B);

  m.text.at(4, 1) = Cell{'X', 0x1E};
  ++m.text.generation;
  host->delay(m, 20);
  EXPECT_NE(pty.output().find("\x1b[0;93;44mX"), std::string::npos);

  // Keys typed but never read do not reach the shell after the end.
  pty.type("ls\r");
  ASSERT_TRUE(wait_until([&] { return readable(pty.slave()); }, 30s));
  host->finish(m, 0);
  EXPECT_TRUE(same_modes(before, pty.modes()));
  EXPECT_FALSE(readable(pty.slave()));
  const std::string& out = pty.output();
  std::size_t left = out.find("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_NE(out.find("\x1b[0;37;40m    \x1b[0;93;44mX\x1b[0m\r", left), std::string::npos);
}

TEST(TerminalHost, DrawsTheGraphicsScreenAndReturnsToText) {
  Pty pty(100, 30);
  ASSERT_TRUE(pty.ok());
  std::string error;
  auto host = make_terminal_host(pty.options(), error);
  ASSERT_NE(host, nullptr) << error;
  Machine m(false);
  m.video.width = 320;
  m.video.height = 200;
  m.video.framebuffer.assign(320 * 200, 0);
  m.video.palette[4] = 0xAA0000;
  std::fill_n(m.video.framebuffer.begin(), 320 * 100, 4);  // top half red
  m.video.graphics_on = true;
  ++m.video.generation;
  host->pump(m);
  std::string shown = pty.output();
  EXPECT_NE(shown.find("\x1b[?25l"), std::string::npos);  // no cursor over the picture
  EXPECT_NE(shown.find("2;170;0;0m"), std::string::npos);

  m.video.graphics_on = false;
  host->pump(m);
  EXPECT_NE(pty.output().find("\x1b[?25h", shown.size()), std::string::npos);

  // An end in graphics shows the cursor again.
  m.video.graphics_on = true;
  ++m.video.generation;
  host->pump(m);
  const std::size_t hidden = pty.output().rfind("\x1b[?25l");
  ASSERT_GT(hidden, shown.size());
  host->finish(m, 0);
  EXPECT_NE(pty.output().find("\x1b[?25h", hidden), std::string::npos);
}

// A terminal that says it takes images gets the picture as one, and a key
// typed while it answered still arrives. Only a terminal whose name says it
// takes kitty's pictures is asked with kitty's query.
TEST(TerminalHost, TerminalThatTakesImagesGetsThem) {
  struct Case {
    const char* name;
    std::vector<std::string> answers;  // to the first question, to the second
    const char* image;  // how the picture starts
    const char* erase;  // what removes it on the way back to text
  };
  const Case cases[] = {
      {"sixel", {"\x1bP>|XTerm(379)\x1b\\\x1b[6;20;10t\x1b[?62;4c"}, "\x1bP", "\x1b[2J"},
      {"kitty",
       {"\x1bP>|kitty(0.26.5)\x1b\\\x1b[?62c", "\x1b_Gi=31;OK\x1b\\\x1b[?62c"},
       "\x1b_Ga=T,f=100",
       "\x1b_Ga=d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pty pty(100, 30);
    ASSERT_TRUE(pty.ok());
    std::string error;
    auto host = make_terminal_host(pty.options(), error);
    ASSERT_NE(host, nullptr) << error;
    Machine m(false);
    m.video.width = 320;
    m.video.height = 200;
    m.video.framebuffer.assign(320 * 200, 0);
    m.video.framebuffer[100 * 320 + 160] = 15;
    m.video.graphics_on = true;
    ++m.video.generation;
    std::thread terminal([&] {
      std::size_t from = 0;
      for (std::size_t i = 0; i < c.answers.size(); ++i) {
        std::size_t at = std::string::npos;
        wait_until([&] { return (at = pty.output().find("\x1b[c", from)) != std::string::npos; }, 60s);
        pty.type((i == 0 ? "q" : "") + c.answers[i]);
        from = at + 3;
      }
    });
    host->pump(m);  // the first picture asks the terminal
    terminal.join();
    std::size_t asked = pty.output().rfind("\x1b[c");
    ASSERT_NE(std::string::npos, asked);
    EXPECT_NE(std::string::npos, pty.output().find(c.image, asked));
    const bool kitty_asked = pty.output().find("\x1b_Gi=31") != std::string::npos;
    EXPECT_EQ(c.answers.size() == 2, kitty_asked);
    host->pump(m);
    EXPECT_EQ(std::optional<uint16_t>(0x1071), m.keyboard.pop());  // q
    m.video.graphics_on = false;
    std::size_t shown = pty.output().size();
    host->pump(m);
    EXPECT_NE(std::string::npos, pty.output().find(c.erase, shown));
    host->finish(m, 0);
  }
}

constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";

// Idles the host until done() or half a minute has passed (a loaded
// machine).
bool idle_until(Host& host, Machine& m, Pty& pty, const std::function<bool()>& done) {
  return wait_until(done, 30s, [&] {
    host.idle(m);
    pty.output();
  });
}

// The terminal reports the mouse only to a program that uses it (one that
// has reset the driver), in cells of the text screen or of the picture, and
// stops at the end.
TEST(TerminalHost, MouseReportsWhileTheProgramUsesTheMouse) {
  Pty pty(100, 30);
  ASSERT_TRUE(pty.ok());
  std::string error;
  TerminalOptions options = pty.options();
  options.picture = PictureProtocol::symbols;  // no question to a terminal that never answers
  auto host = make_terminal_host(options, error);
  ASSERT_NE(host, nullptr) << error;
  Machine m(false);
  host->idle(m);
  EXPECT_EQ(pty.output().find("\x1b[?1000h"), std::string::npos);  // the terminal keeps its selection

  m.mouse_driver.reset(640, 200);  // text mode, as a program's first call
  ASSERT_TRUE(idle_until(*host, m, pty, [&] { return pty.output().find(kMouseOn) != std::string::npos; }));
  EXPECT_EQ(pty.output().find("1016"), std::string::npos);  // the terminal tells no pixel size
  pty.type("\x1b[<0;41;13M");
  ASSERT_TRUE(idle_until(*host, m, pty, [&] { return m.mouse.left; }));
  EXPECT_EQ(m.mouse.x, 320);
  EXPECT_EQ(m.mouse.y, 96);
  EXPECT_EQ(m.mouse_driver.take_presses(0).count, 1);
  pty.type("\x1b[<0;41;13m");
  ASSERT_TRUE(idle_until(*host, m, pty, [&] { return !m.mouse.left; }));

  // Graphics in the 80 x 30 cells from column 11: a cell is 8 x 16 pixels.
  m.video.set_mode(9, 2);
  m.video.graphics_on = true;
  m.mouse_driver.reset(640, 480);
  pty.type("\x1b[<2;12;3M");
  ASSERT_TRUE(idle_until(*host, m, pty, [&] { return m.mouse.right; }));
  EXPECT_EQ(m.mouse.x, 12);
  EXPECT_EQ(m.mouse.y, 40);
  pty.type("\x1b[<3;1;1m");  // a release that names no button; left of the picture
  ASSERT_TRUE(idle_until(*host, m, pty, [&] { return !m.mouse.right; }));
  EXPECT_EQ(m.mouse.x, 0);
  EXPECT_EQ(m.mouse.y, 8);
  pty.type("\x1b[<35;200;50M");  // beyond the picture: held at its edge
  ASSERT_TRUE(idle_until(*host, m, pty, [&] { return m.mouse.y == 479; }));
  EXPECT_EQ(m.mouse.x, 639);

  std::size_t on = pty.output().rfind(kMouseOn);
  host->finish(m, 0);
  const std::string& out = pty.output();
  for (const char* off : {"\x1b[?1000l", "\x1b[?1002l", "\x1b[?1003l", "\x1b[?1006l", "\x1b[?1016l"})
    EXPECT_NE(out.find(off, on), std::string::npos) << off;
}

// A button that comes with a move of the pointer reaches the program a poll
// later: the program sees the pointer arrive first, as between a mouse's
// interrupts.
TEST(TerminalHost, ButtonComesAPollAfterTheMoveBeforeIt) {
  Pty pty(100, 30);
  ASSERT_TRUE(pty.ok());
  std::string error;
  auto host = make_terminal_host(pty.options(), error);
  ASSERT_NE(host, nullptr) << error;
  Machine m(false);
  m.mouse_driver.reset(640, 200);
  pty.type("\x1b[<35;41;13M\x1b[<0;41;13M");  // a move, and a press there
  ASSERT_TRUE(idle_until(*host, m, pty, [&] { return m.mouse.x == 320; }));
  EXPECT_FALSE(m.mouse.left);
  ASSERT_TRUE(idle_until(*host, m, pty, [&] { return m.mouse.left; }));
  EXPECT_EQ(1, m.mouse_driver.take_presses(0).count);
  host->finish(m, 0);
}

// Where the terminal tells its pixels, positions in pixels are asked for,
// and used once the terminal says it gives them.
TEST(TerminalHost, MousePositionsInPixelsOnceTheTerminalConfirms) {
  Pty pty(100, 30);
  ASSERT_TRUE(pty.ok());
  pty.set_pixels(100, 30, 1000, 600);  // cells of 10 x 20 pixels
  std::string error;
  TerminalOptions options = pty.options();
  options.picture = PictureProtocol::symbols;  // no question to a terminal that never answers
  auto host = make_terminal_host(options, error);
  ASSERT_NE(host, nullptr) << error;
  Machine m(false);
  m.video.set_mode(9, 2);
  m.video.graphics_on = true;
  m.mouse_driver.reset(640, 480);
  ASSERT_TRUE(idle_until(*host, m, pty, [&] {
    return pty.output().find("\x1b[?1016h\x1b[?1016$p") != std::string::npos;
  }));
  pty.type("\x1b[?1016;1$y\x1b[<35;141;21M");  // 4.05 cells into the picture, 1.025 down
  ASSERT_TRUE(idle_until(*host, m, pty, [&] { return m.mouse.x != 0; }));
  EXPECT_EQ(m.mouse.x, 32);
  EXPECT_EQ(m.mouse.y, 16);
  host->finish(m, 0);
}

// The event procedure runs inside the pump that took the press; when it
// waits, input that arrives meanwhile is taken after what came before it.
TEST(TerminalHost, MouseEventsReachTheProcedureInOrder) {
  Pty pty(100, 30);
  ASSERT_TRUE(pty.ok());
  std::string error;
  auto host = make_terminal_host(pty.options(), error);
  ASSERT_NE(host, nullptr) << error;
  Machine m(false);
  m.mouse_driver.reset(640, 200);
  std::vector<uint16_t> conditions;
  m.mouse_driver.set_event_procedure(0x1F, [&](uint16_t c, uint16_t, int, int) {
    if (conditions.empty()) pty.type("\x1b[<35;2;2M");  // a move while the procedure waits
    conditions.push_back(c);
    host->delay(m, 20);
  });
  pty.type("\x1b[<0;1;1M\x1b[<0;1;1m");
  ASSERT_TRUE(idle_until(*host, m, pty, [&] { return conditions.size() >= 3; }));
  using namespace mouse_condition;
  EXPECT_EQ(conditions, (std::vector<uint16_t>{kLeftPressed, kLeftReleased, kMoved}));
  EXPECT_EQ(m.mouse.x, 8);
  host->finish(m, 0);
}

// Runs body in a child process holding the terminal host of pty; returns
// the child's wait status. act(pid, pty) runs in the parent once the child has
// the terminal in raw mode.
int run_child(Pty& pty, const std::function<void(Machine&, Host&)>& body,
              const std::function<void(pid_t, Pty&)>& act) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(60);  // never outlive the test
    std::string error;
    auto host = make_terminal_host(pty.options(), error);
    if (!host) ::_exit(99);
    Machine m(false);
    body(m, *host);
    ::_exit(98);
  }
  int status = 0;
  bool raw = wait_until([&] { return pty.raw(); }, 30s, [&] { pty.output(); });
  if (raw) act(pid, pty);
  wait_until([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 50s, [&] { pty.output(); });
  EXPECT_TRUE(raw);
  return status;
}

TEST(TerminalHost, EveryEndGivesTheTerminalBack) {
  struct Case {
    const char* name;
    std::function<void(Machine&, Host&)> body;
    std::function<void(pid_t, Pty&)> act;
    bool (*check)(int status);
  };
  auto polling = [](Machine& m, Host& h) {
    for (;;)
      if (auto code = h.idle(m)) {
        h.finish(m, *code);
        ::_exit(*code);
      }
  };
  const Case cases[] = {
      {"a signal ends a polling program at its next poll", polling,
       [](pid_t pid, Pty&) { ::kill(pid, SIGTERM); },
       [](int s) { return WIFEXITED(s) && WEXITSTATUS(s) == 128 + SIGTERM; }},
      {"hangup likewise", polling, [](pid_t pid, Pty&) { ::kill(pid, SIGHUP); },
       [](int s) { return WIFEXITED(s) && WEXITSTATUS(s) == 128 + SIGHUP; }},
      {"a second signal ends a program that never polls",
       [](Machine&, Host&) {
         volatile bool busy = true;
         while (busy) {
         }
       },
       [](pid_t pid, Pty&) {
         // Two signals sent close together can arrive as one on a loaded
         // machine: send again until the child is gone (looked at, not reaped).
         for (int i = 0; i < 400; ++i) {
           ::kill(pid, SIGTERM);
           std::this_thread::sleep_for(50ms);
           siginfo_t info{};
           if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == pid)
             return;
         }
       },
       [](int s) { return WIFSIGNALED(s) && WTERMSIG(s) == SIGTERM; }},
      {"a crash",
       [](Machine& m, Host& h) {
         m.text.at(0, 0) = Cell{'Q', 7};  // the last screen, left above the prompt
         ++m.text.generation;
         while (m.keyboard.empty()) h.idle(m);
         std::abort();
       },
       [](pid_t, Pty& pty) { pty.type("x"); },
       [](int s) { return WIFSIGNALED(s) && WTERMSIG(s) == SIGABRT; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pty pty(100, 30);
    ASSERT_TRUE(pty.ok());
    termios before = pty.modes();
    int status = run_child(pty, c.body, c.act);
    EXPECT_TRUE(c.check(status)) << "wait status " << status;
    EXPECT_TRUE(same_modes(before, pty.modes()));
    std::size_t left = pty.output().find("\x1b[?1049l");
    EXPECT_NE(left, std::string::npos);
    if (std::string(c.name) == "a crash" && left != std::string::npos) {
      EXPECT_TRUE(pty.output().substr(left + 8).starts_with("\x1b[0;37;40mQ\x1b[0m\r"))
          << pty.output().substr(left);
    }
    EXPECT_NE(pty.output().find("\x1b[?1003l\x1b[?1002l\x1b[?1000l"), std::string::npos);  // no mouse reports
  }
}

// blinkdemo in a real terminal emulator: a detached tmux session with its
// own server, a shell script in the pane that records the exit code and the
// terminal modes before and after.
class TerminalInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    dir_ = testing::make_scratch_dir();
  }

  // Starts blinkdemo in a cols x rows pane.
  void start(int cols, int rows) {
    std::ofstream(dir_ + "/run.sh")
        << "cd '" << dir_ << "'\n"
        << "unset DOSPC_INPUT DOSPC_SNAPSHOT DOSPC_TRACE DOSPC_SCALE DOSPC_ADAPTER\n"
        << "stty -g > stty.before\n"
        << "DOSPC_DISPLAY=terminal '" << DOSPC_BIN_DIR << "/blinkdemo'\n"
        << "echo rc=$? > rc.txt\n"
        << "stty -g > stty.after\n"
        << "echo PROMPT\n"
        << "exec sleep 60\n";
    tmux_.emplace(cols, rows, "sh " + dir_ + "/run.sh");
  }

  std::vector<std::string> pane(bool escapes = false) { return tmux_->lines(escapes); }
  bool pane_has(const std::string& s) { return tmux_->shows(s); }
  std::string pane_text() {
    std::string all;
    for (const std::string& line : pane()) all += line + "\n";
    return all;
  }
  std::string row(int n, bool escapes = false) {  // 1-based
    auto lines = pane(escapes);
    return n <= static_cast<int>(lines.size()) ? lines[n - 1] : "";
  }
  // The exit code line once the program has ended.
  std::string result() {
    wait_until([&] { return !testing::read_file(dir_ + "/rc.txt").empty(); }, 60s);
    wait_until([&] { return pane_has("PROMPT"); }, 60s);
    return testing::read_file(dir_ + "/rc.txt");
  }
  void expect_modes_kept() {
    std::string before = testing::read_file(dir_ + "/stty.before");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(before, testing::read_file(dir_ + "/stty.after"));
  }

  std::string dir_;
  std::optional<testing::TmuxSession> tmux_;
};

const std::string kFirstPrompt = " Mit ENTER geht's weiter!";

TEST_F(TerminalInTmux, CtrlCEndsWithBreakAndKeepsTheTerminal) {
  start(100, 30);
  ASSERT_TRUE(wait_until([&] { return pane_has(kFirstPrompt); }, 60s)) << pane_text();
  EXPECT_EQ(row(4), "     Heller und/oder blinkender Text");
  EXPECT_EQ(row(7), "     Inverser Text, erst blinkend, dann hell!");
  EXPECT_EQ(row(20), "    " + kFirstPrompt);
  tmux_->keys("C-c");
  EXPECT_EQ(result(), "rc=255\n");
  expect_modes_kept();
  EXPECT_TRUE(pane_has("weiter! ^C"));
}

TEST_F(TerminalInTmux, TwoEntersEndNormallyWithTheLastScreenAbovePrompt) {
  start(100, 30);
  ASSERT_TRUE(wait_until([&] { return pane_has(kFirstPrompt); }, 60s)) << pane_text();
  EXPECT_NE(row(7, true).find("\x1b[5m"), std::string::npos) << row(7, true);  // blinking
  tmux_->keys("Enter");
  ASSERT_TRUE(wait_until([&] { return pane_has("einschalten und beenden!"); }, 60s));
  // Blinking off: attribute bit 7 now brightens row 7's light grey background.
  EXPECT_TRUE(wait_until([&] { return row(7, true).find("107m") != std::string::npos; }, 60s))
      << row(7, true);
  tmux_->keys("Enter");
  EXPECT_EQ(result(), "rc=0\n");
  expect_modes_kept();
  auto lines = pane();
  ASSERT_GE(lines.size(), 21u);
  EXPECT_EQ(lines[3], "     Heller und/oder blinkender Text");
  EXPECT_EQ(lines[19], "     Mit ENTER Blinken wieder einschalten und beenden!");
  EXPECT_EQ(lines[20], "PROMPT");
}

TEST_F(TerminalInTmux, TooSmallTerminalIsRefused) {
  start(60, 20);
  EXPECT_EQ(result(), "rc=2\n");
  expect_modes_kept();
  std::string all;
  for (const std::string& line : pane()) all += line;
  EXPECT_NE(all.find("needs 80 x 25"), std::string::npos) << all;
  EXPECT_NE(all.find("has 60 x 20"), std::string::npos) << all;
}

}  // namespace
}  // namespace dospc
