#include "host/terminal/terminal_picture_view.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#include "host/pointer.h"
#include "host/terminal/terminal_query.h"
#include "host/terminal/tty.h"

namespace dospc {
namespace {

// How long the terminal may take to say what it can do with pictures; a
// terminal that answers at all ends the wait at once.
constexpr int kQueryTimeoutMs = 500;

CellRect centred(CellSize fit, CellSize terminal) {
  return {(terminal.cols - fit.cols) / 2, (terminal.rows - fit.rows) / 2, fit.cols, fit.rows};
}

}  // namespace

void TerminalPictureView::draw(const Machine& m, CellSize terminal, std::string& out) {
  if (!renderer_) renderer_ = make_renderer();
  CellSize fit;
  if (protocol_ == PictureProtocol::symbols) {
    fit = fit_picture(terminal.cols, terminal.rows);
  } else {
    // A sixel image that reaches the last row would scroll the screen.
    int rows = protocol_ == PictureProtocol::sixel ? terminal.rows - 1 : terminal.rows;
    fit = fit_image(terminal.cols, rows, cell_).cells;
  }
  std::vector<std::string> lines;
  if (pointer_shown(m)) {
    // The pointer goes over a copy; the framebuffer stays as the program drew it.
    Video with_pointer = m.video;
    with_pointer.framebuffer = frame_with_pointer(m);
    lines = renderer_->render_with_pointer(m.video, with_pointer, fit);
  } else {
    lines = renderer_->render(m.video, fit);
  }
  area_ = centred(fit, terminal);
  for (std::size_t i = 0; i < lines.size(); ++i)
    out += "\x1b[" + std::to_string(area_.top + static_cast<int>(i) + 1) + ';' +
           std::to_string(area_.left + 1) + 'H' + lines[i];
}

CellRect TerminalPictureView::area(CellSize terminal) const {
  if (!area_.empty()) return area_;
  return centred(fit_picture(terminal.cols, terminal.rows), terminal);
}

ScreenPoint TerminalPictureView::point(const MouseReport& r, MouseUnits units, CellSize terminal,
                                       const Video& video) const {
  const CellRect shown = area(terminal);
  const CellMap* map = renderer_ ? renderer_->cell_map() : nullptr;
  if (map && map->size() == CellSize{shown.cols, shown.rows})
    return graphics_point(r, units, shown, *map);
  return graphics_point(r, units, shown, video.width, video.height);
}

void TerminalPictureView::resized(PixelSize cell) {
  if (cell.known() && cell != cell_) {
    cell_ = cell;
    if (protocol_ != PictureProtocol::symbols) renderer_.reset();
  }
  area_ = {};
}

std::string TerminalPictureView::take_typed() {
  std::string typed;
  typed.swap(typed_during_query_);
  return typed;
}

// The renderer for the protocol the terminal takes, asked once.
std::unique_ptr<PictureRenderer> TerminalPictureView::make_renderer() {
  if (!protocol_known_) choose_protocol_once();
  std::unique_ptr<PictureRenderer> r;
  if (protocol_ == PictureProtocol::kitty) r = make_kitty_renderer(cell_);
  if (protocol_ == PictureProtocol::sixel) r = make_sixel_renderer(cell_);
  if (r) return r;
  protocol_ = PictureProtocol::symbols;
  return make_picture_renderer();
}

void TerminalPictureView::choose_protocol_once() {
  protocol_known_ = true;
  cell_ = terminal_cell_pixels(out_fd_);
  if (forced_) {
    protocol_ = *forced_;
    return;
  }
  const char* term = std::getenv("TERM");
  if (term && std::string_view(term).starts_with("linux")) return;  // the console takes neither
  TerminalGraphics g =
      query_terminal_graphics(in_fd_, out_fd_, kQueryTimeoutMs, typed_during_query_);
  if (g.cell.known()) cell_ = g.cell;
  g.cell = cell_;
  protocol_ = choose_protocol(g);
}

}  // namespace dospc
