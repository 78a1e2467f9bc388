/*
 * Writes numbered screenshots and reports the result in the window title; take shows the notice,
 * and tick, called repeatedly, restores the plain title once five seconds have passed.
 */
#include "host/window/window_screenshot.h"

#include <SDL.h>

#include <filesystem>

#include "host/snapshot.h"

namespace dospc {
namespace {

constexpr uint64_t kTitleNoticeMs = 5000;  // how long the title tells of a screenshot

}  // namespace

void WindowScreenshots::take(const Machine& m) {
  if (dir_.empty()) {
    notice("no screenshot: DOSPC_SNAPSHOT is not set");
    return;
  }
  // Never overwrite the screenshots of an earlier run.
  namespace fs = std::filesystem;
  std::string name;
  std::error_code ec;
  // The counter steps past each name whose .txt already exists, so with shot-1.txt and shot-2.txt
  // present the first shot is shot-3.
  do name = "shot-" + std::to_string(next_shot_++);
  while (fs::exists(fs::path(dir_) / (name + ".txt"), ec));
  std::string error;
  if (!write_snapshot(m, dir_, name, error, true))
    notice(error);
  else
    notice("screenshot " + fs::absolute(fs::path(dir_) / (name + ".png"), ec).string());
}

void WindowScreenshots::tick() {
  if (!title_reset_ms_ || SDL_GetTicks64() < *title_reset_ms_) return;
  screen_.set_title(window_title());
  title_reset_ms_.reset();
}

void WindowScreenshots::notice(const std::string& text) {
  screen_.set_title(window_title() + " - " + text);
  title_reset_ms_ = SDL_GetTicks64() + kTitleNoticeMs;
}

}  // namespace dospc
