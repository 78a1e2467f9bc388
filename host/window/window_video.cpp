#include "host/window/window_video.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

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

}  // namespace dospc
