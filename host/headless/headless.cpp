#include "host/headless/headless.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/printable.h"
#include "host/headless/script.h"
#include "host/snapshot.h"
#include "host/termination_signals.h"

namespace dospc {
namespace {

// How long a program may wait for input once the input is used up.
constexpr uint64_t kExhaustedGraceMs = 10000;
// How long a program may poll for something else (the mouse) while keys
// typed ahead stay unread before the script lines after them go ahead.
constexpr uint64_t kUnreadKeysGraceMs = 10000;
constexpr int kExitInputExhausted = 124;

// While blocked on standard input, how often to look whether a signal came.
constexpr int kSignalCheckMs = 100;

class HeadlessHost : public Host {
 public:
  HeadlessHost(HeadlessOptions options, std::vector<ScriptEvent> script, bool from_script)
      : options_(std::move(options)), script_(std::move(script)), from_script_(from_script) {}
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  std::optional<int> pump(Machine& m) override { return take_input(m, false); }

  std::optional<int> keyboard_interrupt(Machine&) override { return signalled(); }

  std::optional<int> idle(Machine& m) override {
    if (auto code = signalled()) return code;
    m.clock.advance(idle_step(m));
    // Keys may still wait in the buffer: a program that polls only the
    // mouse never reads them, and is still waiting.
    if (input_done(m)) {
      if (++idle_ms_ >= kExhaustedGraceMs) return give_up(m);
    } else {
      idle_ms_ = 0;
    }
    if (from_script_) count_unread_keys(m);
    // The program polled and found nothing though keys wait: it waits for
    // something else, and more typed input may come after them.
    return take_input(m, !m.keyboard.empty());
  }

  std::optional<int> delay(Machine& m, uint32_t ms) override {
    m.clock.advance(ms);
    return pump(m);
  }

  void present(const Machine&) override {}

  void finish(Machine& m, int) override {
    if (!options_.snapshot_dir.empty()) snap(m, "final");
    if (options_.print_screen && !m.video.graphics_on) print_last_screen(m);
  }

 private:
  // Script lines due, or typed keys from standard input: read when the
  // program has used up the keys typed so far, or when keys_ignored (it
  // polled for something else with keys waiting).
  std::optional<int> take_input(Machine& m, bool keys_ignored) {
    if (auto code = signalled()) return code;
    if (from_script_) run_script(m);
    else if (!stdin_eof_ && (m.keyboard.empty() || keys_ignored)) read_typed_input(m);
    return signalled();
  }

  // A poll that found nothing lets 1 ms pass. While a script's wait runs and
  // nothing else is due, the clock jumps to the wait's end at once: the
  // program would only poll and find nothing until then.
  uint64_t idle_step(const Machine& m) const {
    if (wait_until_ && !release_ && m.keyboard.empty() && m.clock.now_ms() < *wait_until_)
      return *wait_until_ - m.clock.now_ms();
    return 1;
  }

  // The input is used up: no line left, no click to release and no wait
  // still running (a script may end by letting time pass).
  bool input_done(const Machine& m) const {
    if (!from_script_) return stdin_eof_;
    bool waiting = wait_until_ && m.clock.now_ms() < *wait_until_;
    return next_ >= script_.size() && !release_ && !waiting;
  }

  // The exit code 128 + signal once a terminating signal came; said once.
  std::optional<int> signalled() {
    const int sig = signals_.caught();
    if (!sig) return std::nullopt;
    int code = 128 + sig;
    if (!signal_told_)
      std::fprintf(stderr, "dospc: SIG%s came; the program was ended with exit code %d\n",
                   sigabbrev_np(sig), code);
    signal_told_ = true;
    return code;
  }

  std::optional<int> give_up(Machine&) {
    std::fprintf(stderr,
                 "dospc: the input ended and the program still waits for input after %llu ms; "
                 "ended with exit code %d\n",
                 static_cast<unsigned long long>(kExhaustedGraceMs), kExitInputExhausted);
    return kExitInputExhausted;
  }

  // The last text screen on standard output, down to its last non-blank
  // row. A failed write (a full disk, a closed pipe) is told.
  static void print_last_screen(const Machine& m) {
    std::string text = snapshot_text(m);
    while (text.size() >= 2 && text.ends_with("\n\n")) text.pop_back();
    if (text == "\n") text.clear();
    bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    int error = errno;
    if (std::fflush(stdout) != 0 && written) {
      written = false;
      error = errno;
    }
    if (!written)
      std::fprintf(stderr, "dospc: standard output could not take the last screen: %s\n",
                   std::strerror(error));
  }

  void snap(const Machine& m, const std::string& name) {
    std::string error;
    if (!write_snapshot(m, options_.snapshot_dir, name, error, options_.text_png))
      std::fprintf(stderr, "dospc: %s\n", error.c_str());
  }

  // Carries out script lines: keys at once, every other line once the keys
  // typed before it have been read and the program polls again.
  // A mouse line is the last one carried out at its poll, and a click's
  // release waits for the next poll, so a program that polls the mouse sees
  // every move and every press. A pump from inside a line (the mouse
  // driver's event procedure waits, and waiting pumps) carries out nothing.
  void run_script(Machine& m) {
    if (in_line_) return;
    in_line_ = true;
    struct Leave {
      bool& flag;
      ~Leave() { flag = false; }
    } leave{in_line_};
    run_lines(m);
  }

  void run_lines(Machine& m) {
    if (release_) {
      m.mouse_button(*release_, false);
      release_.reset();
      return;
    }
    while (next_ < script_.size()) {
      if (wait_until_ && m.clock.now_ms() < *wait_until_) return;
      wait_until_.reset();
      const ScriptEvent& ev = script_[next_];
      if (ev.kind == ScriptEvent::Kind::keys) {
        for (uint16_t key : ev.keys) m.keyboard.push(key);
        ++next_;
        continue;
      }
      if (keys_awaited(m) > 0) return;
      ++next_;
      carry_out(m, ev);
      if (ev.kind == ScriptEvent::Kind::mouse_move || ev.kind == ScriptEvent::Kind::mouse_down ||
          ev.kind == ScriptEvent::Kind::mouse_up || ev.kind == ScriptEvent::Kind::mouse_click)
        return;
    }
  }

  // The keys typed ahead that the lines after them still wait for: those in
  // the buffer but the ones given up on, which stand first.
  std::size_t keys_awaited(const Machine& m) {
    given_up_keys_ = std::min(given_up_keys_, m.keyboard.size());
    return m.keyboard.size() - given_up_keys_;
  }

  // A program that polls with keys unread waits for something else (the
  // mouse; cursoredit reads keys only at its name prompt). Once it has done
  // so for kUnreadKeysGraceMs, holding a line back all along, the lines no
  // longer wait for those keys; they stay in the buffer for a later read.
  void count_unread_keys(Machine& m) {
    std::size_t awaited = keys_awaited(m);
    if (awaited == 0 || next_ >= script_.size() || awaited != unread_seen_) {
      unread_seen_ = awaited;  // a key read (or typed) starts the count anew
      unread_since_ = m.clock.now_ms();
      return;
    }
    if (m.clock.now_ms() - unread_since_ < kUnreadKeysGraceMs) return;
    given_up_keys_ = m.keyboard.size();
    unread_seen_ = 0;
    if (unread_told_) return;
    unread_told_ = true;
    std::fprintf(stderr,
                 "dospc: the program polled for %llu ms without reading the keys typed before "
                 "input script line %d; the line goes ahead, the keys stay in the buffer\n",
                 static_cast<unsigned long long>(kUnreadKeysGraceMs), script_[next_].line);
  }

  void carry_out(Machine& m, const ScriptEvent& ev) {
    using Kind = ScriptEvent::Kind;
    switch (ev.kind) {
      case Kind::ctrl_break: m.keyboard.press_ctrl_break(); break;
      case Kind::mouse_move: m.mouse_moved(ev.x, ev.y); break;
      case Kind::mouse_down: m.mouse_button(ev.button, true); break;
      case Kind::mouse_up: m.mouse_button(ev.button, false); break;
      case Kind::mouse_click:
        m.mouse_button(ev.button, true);
        release_ = ev.button;
        break;
      case Kind::wait: wait_until_ = m.clock.now_ms() + ev.ms; break;
      case Kind::snap:
        if (!options_.snapshot_dir.empty()) snap(m, ev.name);
        break;
      case Kind::keys: break;
    }
  }

  // Without a script, standard input is typed as keys, read whenever the
  // program has used up the keys typed so far, or waits for something else
  // with keys unread (then its end is found, and with it the end of waiting).
  void read_typed_input(Machine& m) {
    if (!wait_for_input()) return;
    char buf[4096];
    ssize_t n;
    do n = ::read(options_.input_fd, buf, sizeof buf);
    while (n < 0 && errno == EINTR && !signals_.caught());
    if (n < 0 && signals_.caught()) return;
    std::string dropped;
    if (n < 0)
      std::fprintf(stderr, "dospc: standard input cannot be read: %s; taken as its end\n",
                   std::strerror(errno));
    if (n <= 0) {
      stdin_eof_ = true;
      if (carry_ == "\r") m.keyboard.push(0x1C0D);
      else dropped = carry_;  // a character cut off by the end
    } else {
      for (uint16_t key : keys_from_typed_bytes(std::string_view(buf, static_cast<size_t>(n)),
                                                carry_, dropped))
        m.keyboard.push(key);
    }
    if (!dropped.empty() && !drop_told_) {
      std::fprintf(stderr,
                   "dospc: standard input: \"%s\" cannot be typed (not UTF-8, or not in code "
                   "page 437); such characters are left out\n",
                   printable(dropped).c_str());
      drop_told_ = true;
    }
  }

  // Waits until standard input has bytes or has ended; false when a signal
  // came first. Polls in short steps, so that a signal that comes just
  // before the wait is not missed.
  bool wait_for_input() const {
    for (;;) {
      if (signals_.caught()) return false;
      pollfd p{options_.input_fd, POLLIN, 0};
      int ready = ::poll(&p, 1, kSignalCheckMs);
      if (ready > 0 || (ready < 0 && errno != EINTR)) return true;  // read tells the rest
    }
  }

  HeadlessOptions options_;
  // A terminating signal (a CI job's timeout, Ctrl-C, a hangup) ends the
  // program at its next poll or output, through its exit steps and with the
  // final snapshot, as every other end.
  TerminationSignals signals_;
  bool signal_told_ = false;
  std::vector<ScriptEvent> script_;
  bool from_script_;
  std::size_t next_ = 0;
  std::optional<uint64_t> wait_until_;
  std::optional<MouseButton> release_;  // the button of a click, still down
  bool in_line_ = false;                // a script line is being carried out
  uint64_t idle_ms_ = 0;
  std::size_t given_up_keys_ = 0;  // unread keys the lines no longer wait for
  std::size_t unread_seen_ = 0;    // keys awaited at the last idle poll
  uint64_t unread_since_ = 0;      // since then, with a line held back
  bool unread_told_ = false;
  bool stdin_eof_ = false;
  std::string carry_;
  bool drop_told_ = false;  // a character that could not be typed was told
};

}  // namespace

std::unique_ptr<Host> make_headless_host(const HeadlessOptions& options, std::string& error) {
  std::vector<ScriptEvent> script;
  bool from_script = !options.script_path.empty();
  if (from_script) {
    std::string where = "DOSPC_INPUT=" + printable(options.script_path) + ": ";
    int fd = ::open(options.script_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      error = where + "cannot read the input script: " + std::strerror(errno);
      return nullptr;
    }
    std::string why;
    auto parsed = read_script(fd, why);
    ::close(fd);
    if (!parsed) {
      error = where + why;
      return nullptr;
    }
    script = std::move(*parsed);
  }
  return std::make_unique<HeadlessHost>(options, std::move(script), from_script);
}

}  // namespace dospc
