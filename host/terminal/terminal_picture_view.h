// The graphics screen drawn into the terminal itself, centred: as symbols
// or as an image, whichever the terminal takes (asked once, when the first
// picture is drawn), with the mouse pointer while the driver shows it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/terminal/terminal_mouse.h"
#include "host/terminal/terminal_picture.h"
#include "machine/machine.h"

namespace dospc {

class TerminalPictureView {
 public:
  // Asks the terminal of in_fd and out_fd what it takes, unless forced
  // names the protocol to use.
  TerminalPictureView(int in_fd, int out_fd, std::optional<PictureProtocol> forced)
      : in_fd_(in_fd), out_fd_(out_fd), forced_(forced) {}

  // Appends to out what draws m's graphics screen into a terminal of
  // terminal cells, each line placed with a cursor move.
  void draw(const Machine& m, CellSize terminal, std::string& out);
  // What removes the picture beyond clearing the screen.
  std::string erase() const { return renderer_ ? renderer_->erase() : std::string(); }
  // Where the picture is (or will be) drawn in a terminal of terminal cells.
  CellRect area(CellSize terminal) const;
  // The pixel of video's screen that the mouse report points at in the
  // picture drawn in a terminal of terminal cells (graphics_point).
  ScreenPoint point(const MouseReport& r, MouseUnits units, CellSize terminal,
                    const Video& video) const;
  // The terminal was resized, its cells now cell pixels (0 where unknown):
  // the next picture is placed anew, and an image is made for the new cells.
  void resized(PixelSize cell);

  // How the pictures are drawn: symbols until the terminal was asked.
  PictureProtocol protocol() const { return protocol_; }
  // A cell's pixels as the terminal answered; 0 before or where it did not.
  PixelSize cell() const { return cell_; }
  // The keys typed while the terminal answered, handed out once.
  std::string take_typed();

 private:
  std::unique_ptr<PictureRenderer> make_renderer();
  void choose_protocol_once();

  int in_fd_, out_fd_;
  std::optional<PictureProtocol> forced_;
  std::unique_ptr<PictureRenderer> renderer_;
  bool protocol_known_ = false;
  PictureProtocol protocol_ = PictureProtocol::symbols;
  PixelSize cell_;
  std::string typed_during_query_;  // keys that came with the terminal's answers
  CellRect area_;                   // where the picture was drawn last
};

}  // namespace dospc
