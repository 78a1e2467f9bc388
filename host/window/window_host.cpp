// The window host (SDL2).
#include "host/window/window_host.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "host/screen_text.h"
#include "host/window/window_input.h"
#include "machine/write_all.h"

namespace dospc {
WindowHost::WindowHost(WindowOptions options) : options_(std::move(options)) {}

WindowHost::~WindowHost() = default;

bool WindowHost::open(std::string& error) {
  if (auto why = video_.open()) {
    error = "DOSPC_DISPLAY=window: no display can be opened (" + *why +
            "); use DOSPC_DISPLAY=terminal or headless";
    return false;
  }
  std::string why;
  if (!screen_.open(window_title(), options_.scale, true, why,
                    window_frame_size(options_.adapter))) {
    error = "DOSPC_DISPLAY=window: the window cannot be opened (" + why +
            "); use DOSPC_DISPLAY=terminal or headless";
    return false;
  }
  SDL_StartTextInput();
  return true;
}

std::optional<int> WindowHost::handle(const SDL_Event& e, Machine& m) {
  pacer_.input_came(SDL_GetTicks64());
  if (needs_redraw(e)) redraw_ = true;
  switch (feed_event(e, m, screen_)) {
    case WindowRequest::screenshot: screenshots_.take(m); break;
    case WindowRequest::close:
      if (close_reported_) break;
      close_reported_ = true;
      screen_.hide();
      audio_.set_tone(0);
      return kClosedExitCode;
    case WindowRequest::none: break;
  }
  return std::nullopt;
}

std::optional<int> WindowHost::take_events(Machine& m, int wait_ms) {
  if (display_lost()) return end_for_lost_display();
  if (int sig = terminating_.caught()) return end_by_signal(sig);
  std::optional<int> code;
  SDL_Event e;
  if (wait_ms > 0 && SDL_WaitEventTimeout(&e, wait_ms)) code = handle(e, m);
  while (!display_lost() && SDL_PollEvent(&e))
    if (auto c = handle(e, m)) code = c;
  if (display_lost()) return end_for_lost_display();
  after_events(m);
  return code;
}

// SIGINT and SIGTERM (Ctrl-C in the terminal, a desktop session that ends)
// end the program as the window's closing does; SIGHUP as a hangup.
int WindowHost::end_by_signal(int sig) {
  if (sig == SIGHUP) return 128 + sig;
  close_reported_ = true;
  screen_.hide();
  audio_.set_tone(0);
  return kClosedExitCode;
}

// The display went away: the program ends as after a hangup, and the loss
// is said at the end, after the last screen.
int WindowHost::end_for_lost_display() {
  take_display_loss();  // the program now ends
  audio_.set_tone(0);
  return kDisplayLostExitCode;
}

void WindowHost::after_events(const Machine& m) {
  if (!close_reported_) audio_.set_tone(m.speaker_hz);
  screenshots_.tick();
  presenter_.refresh(m, redraw_);
  redraw_ = false;
}

std::optional<int> WindowHost::pump(Machine& m) { return take_events(m, 0); }

std::optional<int> WindowHost::idle(Machine& m) {
  return take_events(m, pacer_.wait_ms(m, SDL_GetTicks64()));
}

std::optional<int> WindowHost::delay(Machine& m, uint32_t ms) {
  const uint64_t end = SDL_GetTicks64() + ms;
  for (uint64_t now = SDL_GetTicks64(); now < end; now = SDL_GetTicks64()) {
    int wait = static_cast<int>(std::min<uint64_t>(end - now, kWindowFrameMs));
    if (auto code = take_events(m, wait)) return code;
  }
  return take_events(m, 0);
}

void WindowHost::present(const Machine& m) {
  if (!close_reported_) audio_.set_tone(m.speaker_hz);
  if (display_lost()) return;
  uint64_t now = SDL_GetTicks64();
  // Called after every write: stay cheap.
  if (last_present_ms_ && now - *last_present_ms_ < kWindowFrameMs) return;
  last_present_ms_ = now;
  SDL_PumpEvents();  // keeps the window answering while the program computes
  presenter_.refresh(m, false);
}

// While the program writes without polling, its keys (and a Ctrl-Break or
// the window's closing) are taken once a frame.
std::optional<int> WindowHost::keyboard_interrupt(Machine& m) {
  uint64_t now = SDL_GetTicks64();
  if (last_interrupt_ms_ && now - *last_interrupt_ms_ < kWindowFrameMs) return std::nullopt;
  last_interrupt_ms_ = now;
  return take_events(m, 0);
}

void WindowHost::beep(const Machine&) { audio_.beep(); }

void WindowHost::finish(Machine& m, int code) {
  audio_.set_tone(0);
  if (terminating_.caught() == SIGINT) end_echoed_line();
  print_last_screen(m);
  if (auto lost = take_display_loss()) {
    std::fprintf(stderr, "dospc: the display was lost (%s)\n", lost->c_str());
    return;
  }
  if (close_reported_) return;
  presenter_.refresh(m, true);
  audio_.drain(1000);  // a beep just before the end is still heard, as on the PC
  if (options_.keep_last_screen) keep_open(m, code);
}

// The window closes at the end; the terminal the program was started from
// keeps its last text screen, as the terminal host leaves it.
void WindowHost::print_last_screen(const Machine& m) const {
  if (options_.terminal_fd < 0 || !::isatty(options_.terminal_fd)) return;
  write_all(options_.terminal_fd, final_screen_text(m));  // nothing more if the terminal is gone
}

// Ctrl-C typed into the terminal the program was started from: the
// terminal showed it as ^C, and what follows starts on a line of its own.
void WindowHost::end_echoed_line() const {
  const int fd = options_.terminal_fd;
  termios t{};
  if (fd < 0 || ::tcgetattr(fd, &t) != 0 || ::tcgetpgrp(fd) != ::getpgrp()) return;
  const tcflag_t echoed = ISIG | ECHO | ECHOCTL;
  if ((t.c_lflag & echoed) == echoed) write_all(fd, "\r\n");
}

void WindowHost::keep_open(const Machine& m, int code) {
  screen_.set_title(window_title() + ": ended with exit code " + std::to_string(code) +
                    " - press a key or close the window");
  // Keys pressed while the program ran were its own.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  while (!display_lost() && !terminating_.caught()) {
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, static_cast<int>(kWindowFrameMs))) {
      presenter_.refresh(m, false);  // blinking goes on
      continue;
    }
    if (e.type == SDL_KEYDOWN || e.type == SDL_QUIT) return;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) return;
    if (needs_redraw(e)) presenter_.refresh(m, true);
  }
}

std::unique_ptr<Host> make_window_host(const WindowOptions& options, std::string& error) {
  auto host = std::make_unique<WindowHost>(options);
  if (!host->open(error)) return nullptr;
  return host;
}

}  // namespace dospc
