// The editing grid: 16 x 16 cells of 15 pixels in the upper left corner,
// one per pixel of the pointer shape, each filled by its pixel's kind.

#include "cursoredit/cursoredit.h"
#include "foundation/graphics.h"

using namespace dospc;

namespace cursoredit {
namespace {

constexpr int grid_cells = 16;

// The fill pattern of each kind (screen-mask bit + 2 * cursor-mask bit):
// black empty, unchanged close dots, white solid, inverted cross-hatch.
constexpr std::array<int, 4> kind_pattern = {0, 11, 1, 8};

int cell_kind(int i, int j) {
  return (mask_bit_set(edit_cursor.mask[0][j - 1], i - 1) ? 1 : 0) +
         (mask_bit_set(edit_cursor.mask[1][j - 1], i - 1) ? 2 : 0);
}

bool pointer_on_cell(int i, int j) {
  return pointer_in_region(static_cast<uint16_t>(cell_size * i), static_cast<uint16_t>(cell_size * j),
                           static_cast<uint16_t>(cell_size * (i + 1)),
                           static_cast<uint16_t>(cell_size * (j + 1)));
}

// The 14 x 14 inside of the cell; the lines are never drawn over.
void fill_cell(int i, int j) {
  gfx_set_fill_style(kind_pattern[cell_kind(i, j)], gfx_max_color());
  hide_mouse();
  gfx_bar(cell_size * i + 1, cell_size * j + 1, cell_size * (i + 1) - 1, cell_size * (j + 1) - 1);
  show_mouse();
}

void edit_cell(int i, int j, int k) {
  set_cursor_shape(arrow_cursor);  // so that a changed edit_cursor is sent again later
  if (left_button_down() && right_button_down()) {
    edit_cursor.x = static_cast<uint16_t>(i - 1);
    edit_cursor.y = static_cast<uint16_t>(j - 1);
  }
  toggle_mask_bit(edit_cursor.mask[k][j - 1], i - 1);
  fill_cell(i, j);
}

// Pieces of the 17 lines each way, one cell long.
void draw_grid() {
  for (int i = 1; i <= grid_cells + 1; ++i)
    for (int j = 1; j <= grid_cells + 1; ++j) {
      if (j <= grid_cells) gfx_line(cell_size * i, cell_size * j, cell_size * i, cell_size * (j + 1));
      if (i <= grid_cells) gfx_line(cell_size * i, cell_size * j, cell_size * (i + 1), cell_size * j);
    }
}

}  // namespace

Maskrecord edit_cursor{};
std::string menu_text;
std::array<bool, 21> menu_flags{};
uint8_t last_menu_result = 0;

void toggle_mask_bit(uint16_t& word, int n) { word ^= static_cast<uint16_t>(0x8000u >> n); }

bool mask_bit_set(uint16_t word, int n) { return (word & (0x8000u >> n)) != 0; }

void draw_editor() {
  hide_mouse();
  edit_cursor = Maskrecord{};
  draw_grid();
  set_cursor_shape(arrow_cursor);
  last_menu_result = menu_bar(menu_text, 3, menu_flags);
  show_mouse();
}

void edit_pass(uint8_t button, int k) {
  uint16_t presses, x, y;
  button_press_info(button, presses, x, y);  // only the count is used
  show_mouse();
  if (presses == 0) return;
  // Every cell is asked, also after a hit: the pointer decides where it is
  // at each test, not where the press was.
  for (int i = 1; i <= grid_cells; ++i)
    for (int j = 1; j <= grid_cells; ++j)
      if (pointer_on_cell(i, j)) edit_cell(i, j, k);
}

}  // namespace cursoredit
