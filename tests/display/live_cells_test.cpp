// The live picture of the focus loops on the screen: the dither cells of the 16-colour
// live display, the palette pixel of the 256-colour one, and what a live pass over a
// scripted board leaves on the screen.
#include "display/live_cells.h"

#include <gtest/gtest.h>

#include <vector>

#include "board/readout.h"
#include "support/scripted_board.h"
#include "support/test_station.h"

namespace ccd {
namespace {

using testing::SampleKind;
using testing::ScriptedRig;

const std::array<std::array<uint8_t, 6>, 16> documented_cells{{
    {0, 0, 0, 0, 0, 0},
    {0, 0, 8, 0, 0, 0},
    {0, 0, 8, 0, 0, 8},
    {0, 8, 8, 0, 0, 8},
    {0, 8, 8, 8, 0, 8},
    {0, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8},
    {8, 8, 7, 8, 8, 8},
    {8, 8, 7, 8, 8, 7},
    {8, 7, 7, 8, 8, 7},
    {8, 7, 7, 7, 8, 7},
    {8, 7, 7, 7, 7, 7},
    {7, 7, 7, 7, 7, 7},
    {7, 7, 15, 7, 7, 7},
    {7, 7, 15, 7, 7, 15},
    {7, 15, 15, 7, 7, 15},
}};

TEST(LiveCells, DitherTableIsTheDocumentedOne) { EXPECT_EQ(live_dither_cells, documented_cells); }

TEST(LiveCells, SixteenColourCellCoversThreeByTwoPixels) {
  ScriptedRig t(Adapter::ega);
  Station& s = t.station();
  s.screen.gfx.initgraph(driver_detect, 0, "");
  ASSERT_EQ(s.screen.gfx.getmaxx(), 639);
  for (int16_t level : {1, 4, 9, 15}) {
    const int16_t x = 164, y = static_cast<int16_t>(10 * level);
    live_cell_16(s.screen, x, y, level);
    for (int dx = 0; dx < 3; ++dx) {
      for (int dy = 0; dy < 2; ++dy) {
        EXPECT_EQ(s.screen.gfx.getpixel(3 * x + dx, 2 * y + dy),
                  documented_cells[level][2 * dx + dy])
            << level << " " << dx << "," << dy;
      }
    }
  }
}

// A cell over the screen's right or bottom edge keeps only its pixels on the screen;
// none wraps round to the next row or to the top.
TEST(LiveCells, SixteenColourCellIsClippedAtTheScreenEdges) {
  ScriptedRig t(Adapter::ega);
  Station& s = t.station();
  s.screen.gfx.initgraph(driver_detect, 0, "");
  const int16_t level = 15;  // no pixel of this cell is black
  live_cell_16(s.screen, 213, 0, level);
  EXPECT_EQ(s.screen.gfx.getpixel(639, 0), documented_cells[level][0]);
  EXPECT_EQ(s.screen.gfx.getpixel(639, 1), documented_cells[level][1]);
  live_cell_16(s.screen, 10, 174, level);
  EXPECT_EQ(s.screen.gfx.getpixel(30, 348), documented_cells[level][0]);
  EXPECT_EQ(s.screen.gfx.getpixel(30, 349), documented_cells[level][1]);
  live_cell_16(s.screen, 20, 175, level);
  live_cell_16(s.screen, 20, 191, level);
  for (int x : {0, 1, 60, 61, 62})
    for (int y : {0, 1, 2}) EXPECT_EQ(s.screen.gfx.getpixel(x, y), 0) << x << "," << y;
}

TEST(LiveCells, TwoFiftySixColourCellIsOnePixelAtYX) {
  ScriptedRig t(Adapter::vga);
  Station& s = t.station();
  s.screen.gfx.initgraph(driver_detect, 0, "");
  ASSERT_EQ(s.screen.gfx.getmaxx(), 319);
  struct Case {
    int16_t x, y, level;
    int color;
  };
  for (Case c : {Case{0, 0, 0, 192}, Case{10, 20, 7, 193}, Case{164, 191, 255, 255}}) {
    live_cell_256(s.screen, c.x, c.y, c.level);
    EXPECT_EQ(s.screen.gfx.getpixel(c.y, c.x), c.color);
  }
}

TEST(LiveCells, SixteenColourLevelsNeverExceedFifteen) {
  ScriptedRig t(Adapter::ega);
  Station& s = t.station();
  s.screen.gfx.initgraph(driver_detect, 0, "");
  t.board.sample = [](SampleKind, int, int) -> uint16_t { return 0x7FFF; };
  s.board.live_shift = 0;
  ASSERT_EQ(testing::live_full_frame_on_screen(s, 0), BoardResult::ok);
  EXPECT_EQ(s.board.display_level, 15);
  EXPECT_EQ(t.board.store[0], 255);
  // The cell of pixel (0, 0), drawn last, is the top live cell.
  for (int dx = 0; dx < 3; ++dx) {
    for (int dy = 0; dy < 2; ++dy)
      EXPECT_EQ(s.screen.gfx.getpixel(dx, dy), documented_cells[15][2 * dx + dy]);
  }
}

TEST(LiveCells, FrameStoreOnlyLeavesTheScreenAlone) {
  for (int16_t mode256 : {0, 1}) {
    ScriptedRig t(mode256 ? Adapter::vga : Adapter::ega);
    Station& s = t.station();
    s.screen.gfx.initgraph(driver_detect, 0, "");
    t.board.sample = [](SampleKind, int, int) -> uint16_t { return 3000; };
    t.board.status_bits = status_ready | status_frame_store_only;
    s.board.live_shift = 4;
    const std::vector<uint8_t> before(s.screen.gfx.pixels(), s.screen.gfx.pixels() + 640 * 350);
    ASSERT_EQ(testing::live_full_frame_on_screen(s, mode256), BoardResult::ok);
    ASSERT_EQ(testing::live_sub_frame_on_screen(s, mode256), BoardResult::ok);
    const std::vector<uint8_t> after(s.screen.gfx.pixels(), s.screen.gfx.pixels() + 640 * 350);
    EXPECT_EQ(before, after);
    EXPECT_EQ(t.board.store[100 << 8 | 100], 187) << "the frame store still gets the picture";
  }
}

}  // namespace
}  // namespace ccd
