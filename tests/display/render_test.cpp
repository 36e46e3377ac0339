#include "display/render.h"

#include <gtest/gtest.h>

#include <random>

#include "display/primitives.h"
#include "support/rig_helpers.h"
#include "support/test_station.h"

namespace ccd {
namespace {

using testing::on_adapter;
using testing::TestRig;

// A started station in one display mode, with helpers to read cells off the screen.
class Render : public ::testing::Test {
 protected:
  explicit Render(Adapter adapter = Adapter::ega) : rig(on_adapter(adapter)) { rig.start(); }

  Station& s() { return rig.station(); }
  Frame& frame() { return s().active_frame(); }
  int pixel(int x, int y) { return rig.graphics().getpixel(x, y); }
  std::vector<uint8_t> screen() { return testing::screen_of(rig.graphics()); }
  // The six colours of the 16-colour cell at plot position (a, b), in w0..w5 order.
  std::array<uint8_t, 6> cell(int a, int b) {
    return testing::cell_16_at(rig.graphics(), 3 * a, 2 * b);
  }
  void fill(uint16_t value) { frame().fill(value); }

  TestRig rig;
};

class Render256 : public Render {
 protected:
  Render256() : Render(Adapter::vga) {}
};

struct LevelCase {
  uint16_t value;
  int level;
};

class DitherLevels : public Render, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(DitherLevels, EveryValueDrawsTheCellOfItsLevel) {
  fill(GetParam().value);
  draw_frame(s(), frame());
  const auto expected = dither_cells[static_cast<size_t>(GetParam().level)];
  for (auto [a, b] : {std::pair{0, 0}, {164, 0}, {0, 174}, {164, 174}, {82, 90}})
    EXPECT_EQ(cell(a, b), expected) << a << "," << b;
}

INSTANTIATE_TEST_SUITE_P(Values, DitherLevels,
                         ::testing::Values(LevelCase{0, 0}, LevelCase{226, 0}, LevelCase{227, 1},
                                           LevelCase{2048, 9}, LevelCase{4085, 17},
                                           LevelCase{4086, 18}, LevelCase{4095, 18}));

class PaletteLevels : public Render256, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(PaletteLevels, EveryValueDrawsItsPaletteIndex) {
  fill(GetParam().value);
  draw_frame(s(), frame());
  for (auto [x, y] : {std::pair{0, 0}, {191, 0}, {0, 164}, {191, 164}, {90, 82}})
    EXPECT_EQ(pixel(x, y), GetParam().level) << x << "," << y;
  EXPECT_EQ(pixel(192, 0), 0);
  EXPECT_EQ(pixel(0, 165), 0);
}

INSTANTIATE_TEST_SUITE_P(Values, PaletteLevels,
                         ::testing::Values(LevelCase{0, 192}, LevelCase{63, 192},
                                           LevelCase{64, 193}, LevelCase{2048, 224},
                                           LevelCase{4095, 255}));

TEST(DitherCells, DarkToLightInTheFourGreys) {
  EXPECT_EQ(dither_cells[0], (std::array<uint8_t, 6>{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(dither_cells[1], (std::array<uint8_t, 6>{0, 8, 0, 0, 0, 0}));
  EXPECT_EQ(dither_cells[7], (std::array<uint8_t, 6>{8, 8, 8, 8, 7, 8}));
  EXPECT_EQ(dither_cells[13], (std::array<uint8_t, 6>{7, 7, 7, 7, 15, 7}));
  EXPECT_EQ(dither_cells[18], (std::array<uint8_t, 6>{15, 15, 15, 15, 15, 15}));
  // Each level brightens exactly one of the six pixels by one grey step.
  auto step_of = [](uint8_t c) { return c == 0 ? 0 : c == 8 ? 1 : c == 7 ? 2 : 3; };
  for (size_t level = 1; level < dither_cells.size(); ++level) {
    int total = 0;
    for (size_t w = 0; w < 6; ++w) {
      const int d = step_of(dither_cells[level][w]) - step_of(dither_cells[level - 1][w]);
      EXPECT_GE(d, 0) << level;
      total += d;
    }
    EXPECT_EQ(total, 1) << level;
  }
}

TEST_F(Render, CellPixelsFollowTheirPositions) {
  // Level 1 lights w1 only: (3a + 1, 2b + 1).
  plot_cell_dither(s().screen, 10, 20, 1);
  EXPECT_EQ(pixel(31, 41), 8);
  for (int x = 30; x <= 32; ++x) {
    for (int y = 40; y <= 41; ++y) {
      if (x != 31 || y != 41) {
        EXPECT_EQ(pixel(x, y), 0) << x << "," << y;
      }
    }
  }
}

struct ClipCase {
  int16_t a, b;
  bool drawn;
};

class DitherClipping : public Render, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(DitherClipping, CellsBeyondTheScreenAreNotDrawn) {
  const auto before = screen();
  plot_cell_dither(s().screen, GetParam().a, GetParam().b, 18);
  EXPECT_EQ(screen() != before, GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(Positions, DitherClipping,
                         ::testing::Values(ClipCase{0, 0, true}, ClipCase{164, 174, true},
                                           ClipCase{213, 174, true}, ClipCase{0, 175, false},
                                           ClipCase{0, 191, false}, ClipCase{214, 0, false},
                                           ClipCase{-1, 0, false}, ClipCase{0, -1, false}));

// The test compares the first coordinate with cell_max_x (319) and the second with
// cell_max_y (199), as in 16-colour operation, although the picture is transposed.
class PaletteClipping : public Render256, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(PaletteClipping, CellsBeyondTheScreenAreNotDrawn) {
  const auto before = screen();
  plot_cell_palette(s().screen, GetParam().a, GetParam().b, 63);
  EXPECT_EQ(screen() != before, GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(Positions, PaletteClipping,
                         ::testing::Values(ClipCase{199, 199, true}, ClipCase{200, 0, false},
                                           ClipCase{0, 200, false}, ClipCase{-1, 0, false},
                                           ClipCase{0, -32768, false}));

TEST_F(Render256, PaletteCellIsTransposedAndClampsItsLevel) {
  plot_cell_palette(s().screen, 10, 20, 5);
  EXPECT_EQ(pixel(20, 10), 197);
  plot_cell_palette(s().screen, 11, 20, 64);
  EXPECT_EQ(pixel(20, 11), 255);  // the last image entry, not colour 256 (black)
  plot_cell_palette(s().screen, 12, 20, 900);
  EXPECT_EQ(pixel(20, 12), 255);
}

// A flat frame holds values past 4095 (its mean is 2048): they are drawn as full scale
// in both modes, white in the picture and black in its negative.
struct PastFullScaleCase {
  Adapter adapter;
  uint16_t value;
  int negated;
  int level;  // 16-colour: dither cell; 256-colour: palette entry 192 + level
};

class PastFullScale : public ::testing::TestWithParam<PastFullScaleCase> {};

TEST_P(PastFullScale, ValuesPastFullScaleAreDrawnAsFullScale) {
  const PastFullScaleCase& c = GetParam();
  TestRig rig(on_adapter(c.adapter));
  rig.start();
  Station& s = rig.station();
  s.active_frame().fill(2048);
  s.active_frame()[frame_element(10, 20)] = c.value;
  s.screen.view.negated = c.negated;
  redraw_frame(s, s.active_frame());
  if (c.adapter == Adapter::vga) {
    EXPECT_EQ(rig.graphics().getpixel(20, 10), 192 + c.level);
  } else {
    EXPECT_EQ(testing::cell_16_at(rig.graphics(), 30, 40),
              dither_cells[static_cast<size_t>(c.level)]);
  }
}

INSTANTIATE_TEST_SUITE_P(Values, PastFullScale,
                         ::testing::Values(PastFullScaleCase{Adapter::vga, 4095, 0, 63},
                                           PastFullScaleCase{Adapter::vga, 4096, 0, 63},
                                           PastFullScaleCase{Adapter::vga, 65535, 0, 63},
                                           PastFullScaleCase{Adapter::vga, 4096, 1, 0},
                                           PastFullScaleCase{Adapter::vga, 65535, 1, 0},
                                           PastFullScaleCase{Adapter::ega, 4096, 0, 18},
                                           PastFullScaleCase{Adapter::ega, 4096, 1, 0},
                                           PastFullScaleCase{Adapter::ega, 65535, 1, 0}));

TEST_F(Render, LevelsAboveTheTopAreDrawnAtTheTop) {
  plot_cell_dither(s().screen, 1, 1, 19);
  EXPECT_EQ(cell(1, 1), dither_cells[18]);
  plot_cell_dither(s().screen, 2, 1, 32767);
  EXPECT_EQ(cell(2, 1), dither_cells[18]);
}

TEST_F(Render, YBeyond174IsNotShownButEveryXIs) {
  fill(4095);
  draw_frame(s(), frame());
  for (int y = 0; y < 350; ++y) {
    EXPECT_EQ(pixel(0, y), 15) << y;
    EXPECT_EQ(pixel(494, y), 15) << y;
  }
  EXPECT_EQ(pixel(495, 0), 0);
}

// Where element 0 (pixel (164, 191)) and pixel (164, 100) appear under each flip.
struct FlipCase {
  int16_t x_flip, y_flip;
  int a, b;        // plot position of pixel (164, 100) in 16-colour operation
  int x256, y256;  // screen position of element 0 in 256-colour operation
};

class FlipPositions : public ::testing::TestWithParam<FlipCase> {};

TEST_P(FlipPositions, FlippedValuesLandMirrored) {
  const FlipCase& c = GetParam();
  for (Adapter adapter : {Adapter::ega, Adapter::vga}) {
    TestRig rig(on_adapter(adapter));
    rig.start();
    Station& s = rig.station();
    Frame& f = s.active_frame();
    f[0] = 4095;
    f[frame_element(164, 100)] = 4095;
    s.screen.view.x_axis_flipped = c.x_flip;
    s.screen.view.y_axis_flipped = c.y_flip;
    redraw_frame(s, f);
    Graphics& g = rig.graphics();
    if (adapter == Adapter::ega) {
      EXPECT_EQ(g.getpixel(3 * c.a, 2 * c.b), 15);
      EXPECT_EQ(g.getpixel(3 * c.a + 2, 2 * c.b + 1), 15);
    } else {
      EXPECT_EQ(g.getpixel(c.x256, c.y256), 255);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Flags, FlipPositions,
                         ::testing::Values(FlipCase{0, 0, 164, 100, 191, 164},
                                           FlipCase{0, 1, 0, 100, 191, 0},
                                           FlipCase{1, 0, 164, 91, 0, 164},
                                           FlipCase{1, 1, 0, 91, 0, 0}));

TEST_F(Render, NegatedShowsZeroAtTheTopAndLeavesTheFrame) {
  frame()[frame_element(10, 10)] = 4095;
  const Frame kept = frame();
  s().screen.view.negated = 1;
  redraw_frame(s(), frame());
  EXPECT_EQ(cell(0, 0), dither_cells[18]);
  EXPECT_EQ(cell(10, 10), dither_cells[0]);
  EXPECT_EQ(frame(), kept);
  draw_frame(s(), frame());
  EXPECT_EQ(s().screen.view.negated, 0);
  EXPECT_EQ(cell(0, 0), dither_cells[0]);
  EXPECT_EQ(cell(10, 10), dither_cells[18]);
}

TEST_F(Render, DrawFrameClearsTheViewFlagsAndTheZoomWindow) {
  s().screen.view = ViewState{1, 1, 1, 1};
  s().settings.zoom_window = 5;
  draw_frame(s(), frame());
  EXPECT_EQ(s().screen.view.x_axis_flipped, 0);
  EXPECT_EQ(s().screen.view.y_axis_flipped, 0);
  EXPECT_EQ(s().screen.view.negated, 0);
  EXPECT_EQ(s().screen.view.image_overdrawn, 0);
  EXPECT_EQ(s().settings.zoom_window, 0);
}

TEST_F(Render, RedrawKeepsTheViewFlagsAndClearsOverdrawn) {
  s().screen.view = ViewState{1, 0, 1, 1};
  s().settings.zoom_window = 3;
  redraw_frame(s(), frame());
  EXPECT_EQ(s().screen.view.x_axis_flipped, 1);
  EXPECT_EQ(s().screen.view.y_axis_flipped, 0);
  EXPECT_EQ(s().screen.view.negated, 1);
  EXPECT_EQ(s().screen.view.image_overdrawn, 0);
  EXPECT_EQ(s().settings.zoom_window, 0);
}

TEST_F(Render, OverdrawnImageAreaIsClearedBeforeDrawing) {
  // A mark right of the picture but inside the image area goes only when the image
  // is marked overdrawn.
  const int x = 3 * 165 + 2;
  ASSERT_LT(x, s().terminal.panel.panel_home * s().screen.display.char_width);
  rig.graphics().putpixel(x, 5, 11);
  draw_frame(s(), frame());
  EXPECT_EQ(pixel(x, 5), 11);
  s().screen.view.image_overdrawn = 1;
  draw_frame(s(), frame());
  EXPECT_EQ(pixel(x, 5), 0);
}

TEST_F(Render256, DrawFrameAfterAPlotClearsTheBandUnderThePicture) {
  s().screen.plot_buffer.fill(40);
  plot_columns(s().screen, 128, 1);
  ASSERT_EQ(pixel(5, 180), 11);
  draw_frame(s(), frame());
  EXPECT_EQ(pixel(5, 180), 0);
  EXPECT_EQ(pixel(5, 185), 0);
}

TEST_F(Render256, RedrawClearsTheBandUnderThePicture) {
  rig.graphics().putpixel(100, 190, 14);
  rig.graphics().putpixel(192, 199, 14);
  rig.graphics().putpixel(193, 199, 14);
  redraw_frame(s(), frame());
  EXPECT_EQ(pixel(100, 190), 0);
  EXPECT_EQ(pixel(192, 199), 0);
  EXPECT_EQ(pixel(193, 199), 14);
}

TEST_F(Render, DrawingShowsTheUpdatingMessageWhileItRuns) {
  for (int round = 0; round < 2; ++round) {
    const size_t before = rig.transcript().texts("message").size();
    if (round == 0)
      draw_frame(s(), frame());
    else
      redraw_frame(s(), frame());
    const auto messages = rig.transcript().texts("message");
    ASSERT_EQ(messages.size(), before + 1);
    EXPECT_EQ(messages.back(), "Updating \n  Display...");
  }
}

TEST_F(Render, ClearImageAreaStopsAtThePanel) {
  const int right = s().terminal.panel.panel_home * s().screen.display.char_width - 1;
  rig.graphics().putpixel(right, 349, 9);
  rig.graphics().putpixel(right + 1, 349, 9);
  clear_image_area(s().screen);
  EXPECT_EQ(pixel(right, 349), 0);
  EXPECT_EQ(pixel(right + 1, 349), 9);
}

// A plotter the renderer does not know, so every value goes through plot_cell.
void dither_via_plot_cell(Screen& screen, int16_t a, int16_t b, int16_t level) {
  plot_cell_dither(screen, a, b, level);
}
void palette_via_plot_cell(Screen& screen, int16_t a, int16_t b, int16_t level) {
  plot_cell_palette(screen, a, b, level);
}

TEST(RenderPaths, DirectDrawingMatchesDrawingCellByCell) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> value(0, 4095);
  for (Adapter adapter : {Adapter::ega, Adapter::vga}) {
    for (int flags = 0; flags < 8; ++flags) {
      std::array<std::vector<uint8_t>, 2> screens;
      const auto seed = random();
      for (int path = 0; path < 2; ++path) {
        TestRig rig(on_adapter(adapter));
        rig.start();
        Station& s = rig.station();
        std::mt19937 same(seed);
        Frame& f = s.active_frame();
        for (auto& v : f) v = static_cast<uint16_t>(value(same));
        f[17] = 65535;
        f[1000] = 4200;
        if (path == 1)
          s.screen.display.plot_cell =
              adapter == Adapter::ega ? dither_via_plot_cell : palette_via_plot_cell;
        s.screen.view.x_axis_flipped = flags & 1;
        s.screen.view.y_axis_flipped = (flags >> 1) & 1;
        s.screen.view.negated = (flags >> 2) & 1;
        redraw_frame(s, f);
        const Graphics& g = rig.graphics();
        screens[static_cast<size_t>(path)].assign(g.pixels(), g.pixels() + g.width() * g.height());
      }
      EXPECT_EQ(screens[0], screens[1]) << static_cast<int>(adapter) << " flags " << flags;
    }
  }
}

}  // namespace
}  // namespace ccd
