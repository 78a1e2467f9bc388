// The screenshot key of a window (F12, Print Screen), for the window host
// and the window view alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/window/window_screen.h"
#include "machine/machine.h"

namespace dospc {

// Writes the machine's screen as the next free snapshot shot-N into a
// folder, and says for a while in the window's title what became of it;
// the terminal behind the window stays untouched.
class WindowScreenshots {
 public:
  // dir: the snapshot folder (DOSPC_SNAPSHOT); empty: none, which the title
  // then says.
  WindowScreenshots(SdlScreen& screen, std::string dir) : screen_(screen), dir_(std::move(dir)) {}

  void take(const Machine& m);
  // Gives the window its usual title back once a notice has been shown
  // long enough.
  void tick();

 private:
  void notice(const std::string& text);

  SdlScreen& screen_;
  std::string dir_;
  int next_shot_ = 1;
  std::optional<uint64_t> title_reset_ms_;  // when the title drops its notice
};

}  // namespace dospc
