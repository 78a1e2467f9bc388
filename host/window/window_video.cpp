#include "host/window/window_video.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

#include "host/host.h"

namespace dospc {

QuietStderr::QuietStderr() {
  std::fflush(stderr);
  saved_ = ::dup(2);
  int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved_ >= 0 && null >= 0) ::dup2(null, 2);
  if (null >= 0) ::close(null);
}

QuietStderr::~QuietStderr() {
  if (saved_ < 0) return;
  ::dup2(saved_, 2);
  ::close(saved_);
}

namespace {

bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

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

// ---- the display's loss ----

namespace {

// A program that has not taken the display's loss this long after it was
// noticed is stuck in a call to the dead server.
constexpr auto kStuckLimit = std::chrono::seconds(2);

// The connection to the X server, as the window's SDL opened it. The
// functions are those of the X11 library that SDL loaded itself (the
// module does not link it).
struct DisplayWatch {
  XIOErrorHandler (*set_io_error_handler)(XIOErrorHandler) = nullptr;
  void (*set_io_error_exit_handler)(Display*, XIOErrorExitHandler, void*) = nullptr;
  XErrorHandler (*set_error_handler)(XErrorHandler) = nullptr;
  int (*pending)(Display*) = nullptr;
  Display* display = nullptr;
  XErrorHandler earlier_error_handler = nullptr;
  std::string name;  // DISPLAY's value
  std::atomic<bool> lost{false};
  std::atomic<bool> taken{false};  // the window's owner ends the program
  std::atomic<bool> opening{false};  // a window's renderer is being set up
};
DisplayWatch g_watch;

std::string loss_reason() { return "the X server of DISPLAY=" + g_watch.name + " went away"; }

// Runs on a thread of its own from the loss on. A program stuck in a call
// to the dead server is ended as by a hangup: the first SIGHUP is only
// noted by a terminal host, the second gives the terminal back and ends the
// process; where nobody catches it, the first one ends it.
void end_as_by_hangup() {
  std::string message = "dospc: the display was lost (" + loss_reason() + ")\n";
  ssize_t ignored = ::write(2, message.data(), message.size());
  (void)ignored;
  ::raise(SIGHUP);
  ::raise(SIGHUP);
  ::_exit(kDisplayLostExitCode);
}

void end_if_stuck() {
  std::this_thread::sleep_for(kStuckLimit);
  if (!g_watch.taken) end_as_by_hangup();
}

// Xlib found the connection broken. Returning lets its exit handler run,
// which returns too; from then on Xlib answers every call on the
// connection with a failure at once, except those that wait for an event
// (which wait forever: the window code makes no more calls).
int on_io_error(Display*) {
  // The graphics driver setting up a renderer does not survive a dead
  // connection (Mesa's GLX crashes): the program ends here instead.
  if (g_watch.opening) end_as_by_hangup();
  if (!g_watch.lost.exchange(true)) std::thread(end_if_stuck).detach();
  return 0;
}

void on_io_error_exit(Display*, void*) {}

// The requests under way when the connection broke fail with protocol
// errors (the renderer's GLX calls); Xlib's default handler would exit.
int on_error(Display* display, XErrorEvent* e) {
  if (g_watch.lost) return 0;
  return g_watch.earlier_error_handler ? g_watch.earlier_error_handler(display, e) : 0;
}

template <typename F>
bool find(void* library, const char* name, F& f) {
  f = reinterpret_cast<F>(::dlsym(library, name));
  return f != nullptr;
}

}  // namespace

void watch_display(SDL_Window* window) {
  if (g_watch.display) return;  // one window connection per process
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11) return;
  DisplayWatch& w = g_watch;
  // Without the exit handler (libX11 before 1.7) Xlib would exit after our
  // handler all the same: then its default stays.
  if (!find(x11, "XSetIOErrorHandler", w.set_io_error_handler) ||
      !find(x11, "XSetIOErrorExitHandler", w.set_io_error_exit_handler) ||
      !find(x11, "XSetErrorHandler", w.set_error_handler) || !find(x11, "XPending", w.pending))
    return;
  const char* name = std::getenv("DISPLAY");
  w.name = name ? name : "";
  w.display = info.info.x11.display;
  w.set_io_error_handler(on_io_error);
  w.set_io_error_exit_handler(w.display, on_io_error_exit, nullptr);
  w.earlier_error_handler = w.set_error_handler(on_error);
}

void opening_window(bool opening) { g_watch.opening = opening; }

bool display_lost() { return g_watch.lost; }

bool display_answers() {
  if (g_watch.lost) return false;
  if (g_watch.display) g_watch.pending(g_watch.display);  // reads what came; a broken connection shows
  return !g_watch.lost;
}

std::optional<std::string> take_display_loss() {
  if (!g_watch.lost) return std::nullopt;
  g_watch.taken = true;
  return loss_reason();
}

// ---- opening the video system ----

std::optional<std::string> missing_display_reason() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  std::string_view d = driver ? driver : "";
  bool has_x11 = env_set("DISPLAY"), has_wayland = env_set("WAYLAND_DISPLAY");
  if (d == "x11" && !has_x11) return "DISPLAY is not set";
  if (d == "wayland" && !has_wayland) return "WAYLAND_DISPLAY is not set";
  if (d.empty() && !has_x11 && !has_wayland) return "DISPLAY is not set";
  return std::nullopt;  // another driver (offscreen, kmsdrm, ...) decides for itself
}

std::optional<std::string> SdlVideo::open() {
  if (auto why = missing_display_reason()) return why;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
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
  // After the display's loss nothing more is asked of it: the process ends.
  if (!held_ || !display_answers()) return;
  QuietStderr quiet;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The last user of SDL lets go of everything, its D-Bus connection too.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

}  // namespace dospc
