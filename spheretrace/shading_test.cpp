#include "spheretrace/shading.h"

#include <gtest/gtest.h>

#include "spheretrace/scene.h"
#include "spheretrace/test_scene.h"

namespace spheretrace {
namespace {

TEST(Shading, FloorSquaresAndEmblem) {
  struct Case {
    double fx, fy;
    bool set;
  };
  const Case cases[] = {
      {0.5, 0.5, true},     // the square at the origin is light
      {1.5, 0.5, false},    {-0.5, 0.5, false},  // ix = -1 is odd
      {-0.5, -0.5, true},   {-2.0, 0.5, false},  // -2.0 falls in square -3
      {-2.0, 1.5, true},    {2.0, 2.0, true},    {1.0, 3.5, true},
      // The emblem square 0 <= fx < 1, 3 <= fy < 4, seen from above (x to
      // the right, y up): its first and last cells are margin, the K's stem
      // stands at x 0.2 to 0.4, its upper arm ends at the top right.
      {0.05, 3.05, false},  {0.95, 3.95, false}, {0.25, 3.5, true},
      {0.85, 3.85, true},   {0.85, 3.15, true},  {0.15, 3.5, false},
      {0.85, 3.5, false},   // a mirror image would have the stem here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.fx << ", " << c.fy);
    EXPECT_EQ(c.set, floor_point_set(real48(c.fx), real48(c.fy)));
  }
  // The corner cells are looked up as [1, 1] and [10, 10].
  EXPECT_EQ(emblem_cell(1, 1), floor_point_set(real48(0.05), real48(3.05)));
  EXPECT_EQ(emblem_cell(10, 10), floor_point_set(real48(0.95), real48(3.95)));
  EXPECT_TRUE(emblem_cell(3, 5));   // the stem, x 0.2..0.3, y 3.4..3.5
  EXPECT_FALSE(emblem_cell(8, 5));  // mirrored, that would be set
}

TEST(Shading, HalftoneIsFixedToTheScreen) {
  testing::start_vga_graphics();
  ASSERT_EQ(dospc::gfx_ok, dospc::gfx_result());
  set_screen_size(639, 199);  // centre_x 319
  screen().ink = 7;
  const dospc::Video& v = dospc::machine().video;
  auto set_columns = [&](int y) {
    std::vector<int> xs;
    for (int x = 0; x < v.width; ++x)
      if (v.framebuffer[static_cast<std::size_t>(y) * v.width + x]) xs.push_back(x);
    return xs;
  };
  halftone_span(-3, 10, 3);
  EXPECT_EQ((std::vector<int>{316, 318, 320, 322}), set_columns(10));
  halftone_span(0, 11, 0);   // column 319, odd row: set
  halftone_span(1, 11, 1);   // column 320: left
  halftone_span(5, 11, 4);   // reversed: nothing
  EXPECT_EQ((std::vector<int>{319}), set_columns(11));
}

}  // namespace
}  // namespace spheretrace
