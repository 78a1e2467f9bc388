// Asking the terminal what it can do with pictures: whether it takes sixel
// images (its answer to the primary device attributes request, DA1) or the
// kitty graphics protocol (an answer to kitty's query), and the size of a
// cell in pixels. Every terminal of the VT100 line answers DA1, and answers
// in order, so its answer ends the wait; a terminal that answers nothing
// costs one timeout, never a hang.
//
// Kitty's query is an APC string, which a terminal that does not know it
// may take as text (tmux makes it the pane's title), so it is sent only to
// a terminal whose name (its answer to XTVERSION, asked first) says that it
// takes kitty's pictures.
#pragma once

#include <string>
#include <string_view>

#include "host/terminal/terminal_picture.h"

namespace dospc {

struct TerminalGraphics {
  bool answered = false;  // the terminal answered DA1
  bool sixel = false;
  bool kitty = false;
  PixelSize cell;  // from the cell size report; 0 where not given
  std::string name;  // the terminal's name and version (XTVERSION); empty where not told
};

// The bytes that ask first, all control sequences that a terminal which
// does not know them ignores: the cell size request, XTVERSION, DA1 last.
std::string_view terminal_graphics_query();
// The bytes that ask a terminal named so: kitty's query, DA1 last.
std::string_view kitty_graphics_query();
// Whether a terminal of that name (its answer to XTVERSION) takes kitty's
// graphics protocol, and so also reads kitty's query as one.
bool takes_kitty_graphics(std::string_view name);

// Reads the terminal's answers from its input, which may also hold keys
// typed meanwhile, in pieces of any size.
class TerminalReplyReader {
 public:
  // Takes bytes; the answers are kept, everything else is appended to typed
  // in order. A piece that may be the start of an answer is held back.
  void feed(std::string_view bytes, std::string& typed);
  // The DA1 answer came: all answers are in.
  bool done() const { return graphics_.answered; }
  // Gives up waiting: held-back bytes go to typed.
  void flush(std::string& typed);
  const TerminalGraphics& graphics() const { return graphics_; }

 private:
  // The length of the answer at the front of held_: 0 when the front is no
  // answer, npos when it may be one not yet complete.
  std::size_t answer_length() const;
  void take_answer(std::string_view answer);

  std::string held_;
  TerminalGraphics graphics_;
};

// Writes the query to out_fd and reads in_fd until the DA1 answer or
// timeout_ms; then the same with kitty's query where the terminal's name
// says it takes it. Bytes that were no answer are appended to typed.
TerminalGraphics query_terminal_graphics(int in_fd, int out_fd, int timeout_ms, std::string& typed);

// The picture protocol for a terminal that answered so: kitty, else sixel
// where the cell size is known, else symbols.
PictureProtocol choose_protocol(const TerminalGraphics& g);

}  // namespace dospc
