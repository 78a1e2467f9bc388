// The terminal as the terminal host holds it: raw mode and the alternate
// screen from construction on, and the terminal given back at every end,
// from a crash or a second terminating signal too. The state that such a
// signal handler needs lives in this unit's globals, so only one Tty exists
// at a time (in_use() tells).
#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

#include "host/terminal/terminal_picture.h"
#include "host/termination_signals.h"

namespace dospc {

class Tty {
 public:
  // Takes the terminal of in_fd (settings) and out_fd (screen): catches the
  // terminating signals, crashes and resizes, puts the terminal into raw
  // mode (keys such as Ctrl-C arrive as bytes) and switches to the cleared
  // alternate screen. saved are the settings to give back.
  Tty(int in_fd, int out_fd, const termios& saved);
  ~Tty() { give_back(); }
  Tty(const Tty&) = delete;
  Tty& operator=(const Tty&) = delete;

  // Whether a Tty holds a terminal in this process.
  static bool in_use();

  // Gives the terminal back (restore_tty) and the signal handlers found
  // before; later calls do nothing.
  void give_back();
  // Whether the terminal is still held (give_back not yet called).
  bool held() const;

  // The terminating signal that came, 0 while none did. The first one is
  // only noted; a second one gives the terminal back and ends the process.
  int terminating_signal() const { return terminating_.caught(); }
  // Whether the terminal was resized since the last call.
  bool take_resized();

  // Keeps the text that a crash writes after giving the terminal back (the
  // last screen), replacing what was kept before.
  static void keep_crash_screen(std::string_view text);

  // Writes all of data to the screen, waiting while the terminal takes no
  // more; gives up quietly if the terminal is gone.
  void write(std::string_view data) const;

 private:
  int out_fd_;
  // The first terminating signal asks the program to end at its next poll;
  // a second one (a program that never polls) ends it at once.
  TerminationSignals terminating_;
  SignalHandlers other_signals_;  // crashes and SIGWINCH
};

// The size in cells of the terminal of fd; nullopt where it does not tell.
std::optional<CellSize> terminal_size(int fd);
// The size of a cell in pixels as the terminal of fd reports it with its
// window size; unknown (0) where it does not.
PixelSize terminal_cell_pixels(int fd);

}  // namespace dospc
