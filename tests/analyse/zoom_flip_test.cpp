#include <gtest/gtest.h>

#include <tuple>

#include "analyse/analyse.h"
#include "display/primitives.h"
#include "display/render.h"
#include "support/rig_helpers.h"
#include "support/test_station.h"

namespace ccd {
namespace {

using testing::on_adapter;
using testing::screen_of;
using testing::TestRig;

void fill_pattern(Frame& f) {
  for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<uint16_t>((i * 37) % 4096);
}

using Toggle = void (*)(Station&, const Frame&);

class Toggles : public ::testing::TestWithParam<Toggle> {};

TEST_P(Toggles, TwiceShowsThePictureAgainAndTheFrameNeverChanges) {
  for (Adapter adapter : {Adapter::ega, Adapter::vga}) {
    TestRig rig(on_adapter(adapter));
    rig.start();
    Station& s = rig.station();
    fill_pattern(s.active_frame());
    const Frame kept = s.active_frame();
    draw_frame(s, s.active_frame());
    const auto plain = screen_of(rig.graphics());
    GetParam()(s, s.active_frame());
    EXPECT_NE(screen_of(rig.graphics()), plain);
    EXPECT_EQ(s.active_frame(), kept);
    GetParam()(s, s.active_frame());
    EXPECT_EQ(screen_of(rig.graphics()), plain);
    EXPECT_EQ(s.active_frame(), kept);
    EXPECT_EQ(s.screen.view.x_axis_flipped + s.screen.view.y_axis_flipped + s.screen.view.negated,
              0);
  }
}

INSTANTIATE_TEST_SUITE_P(Views, Toggles,
                         ::testing::Values(&toggle_x_axis_flip, &toggle_y_axis_flip,
                                           &toggle_negate));

TEST(Toggles, EachInvertsItsOwnFlag) {
  TestRig rig;
  rig.start();
  Station& s = rig.station();
  toggle_x_axis_flip(s, s.active_frame());
  EXPECT_EQ(s.screen.view.x_axis_flipped, 1);
  toggle_y_axis_flip(s, s.active_frame());
  EXPECT_EQ(s.screen.view.y_axis_flipped, 1);
  toggle_negate(s, s.active_frame());
  EXPECT_EQ(s.screen.view.negated, 1);
  toggle_x_axis_flip(s, s.active_frame());
  EXPECT_EQ(s.screen.view.x_axis_flipped, 0);
  EXPECT_EQ(s.screen.view.y_axis_flipped, 1);
}

struct ZoomCase {
  int16_t window;
  int16_t x_flipped, y_flipped;
  int first_x, x_count, x_step;  // data X shown in the zoomed rows, in order
  int first_y, y_count, y_step;  // data Y shown in the zoomed columns, in order
};

// 256-colour operation: each zoomed pixel is 2 x 2 screen pixels, screen row 2i from
// the i-th X of the window and screen column 2j from its j-th Y. The frame holds an X
// code in one frame and a Y code in the other, so the colour tells which pixel is shown.
class ZoomWindows : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomWindows, WindowCoversItsRangeAsSeenOnTheScreen) {
  const ZoomCase& c = GetParam();
  for (bool code_x : {true, false}) {
    TestRig rig(on_adapter(Adapter::vga));
    rig.start();
    Station& s = rig.station();
    Frame& f = s.active_frame();
    for (int x = 0; x < frame_x_size; ++x)
      for (int y = 0; y < frame_y_size; ++y)
        f[frame_element(x, y)] = static_cast<uint16_t>(64 * ((code_x ? x : y) % 63 + 1));
    s.screen.view.x_axis_flipped = c.x_flipped;
    s.screen.view.y_axis_flipped = c.y_flipped;
    show_zoom_window(s, c.window, f);
    Graphics& g = rig.graphics();
    auto code = [](int v) { return 192 + v % 63 + 1; };
    for (int i = 0; i < c.x_count; ++i) {
      for (int j = 0; j < c.y_count; j += 7) {
        const int expected = code(code_x ? c.first_x + i * c.x_step : c.first_y + j * c.y_step);
        for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
          ASSERT_EQ(g.getpixel(2 * j + dx, 2 * i + dy), expected) << i << "," << j;
      }
    }
    // Nothing past the window: the image area there was cleared.
    EXPECT_EQ(g.getpixel(0, 2 * c.x_count), 0);
    EXPECT_EQ(g.getpixel(2 * c.y_count, 0), 0);
    EXPECT_EQ(s.screen.view.image_overdrawn, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZoomWindows,
    ::testing::Values(
        ZoomCase{1, 0, 0, 0, 82, 1, 0, 96, 1}, ZoomCase{2, 0, 0, 41, 82, 1, 0, 96, 1},
        ZoomCase{3, 0, 0, 82, 83, 1, 0, 96, 1}, ZoomCase{4, 0, 0, 0, 82, 1, 48, 96, 1},
        ZoomCase{5, 0, 0, 41, 82, 1, 48, 96, 1}, ZoomCase{6, 0, 0, 82, 83, 1, 48, 96, 1},
        ZoomCase{7, 0, 0, 0, 82, 1, 96, 96, 1}, ZoomCase{8, 0, 0, 41, 82, 1, 96, 96, 1},
        ZoomCase{9, 0, 0, 82, 83, 1, 96, 96, 1},
        // Flipped: the mirrored range, walked downwards.
        ZoomCase{1, 0, 1, 164, 82, -1, 0, 96, 1}, ZoomCase{3, 0, 1, 82, 83, -1, 0, 96, 1},
        ZoomCase{1, 1, 0, 0, 82, 1, 191, 96, -1}, ZoomCase{9, 1, 1, 82, 83, -1, 95, 96, -1}));

TEST(ZoomWindow, NegatedZoomShowsTheNegative) {
  TestRig rig(on_adapter(Adapter::vga));
  rig.start();
  Station& s = rig.station();
  // A flat frame's value past 4095 is full scale: white, and black in the negative.
  for (auto [value, negated, index] : {std::tuple{0, 1, 255}, {65535, 0, 255}, {65535, 1, 192}}) {
    s.active_frame().fill(static_cast<uint16_t>(value));
    s.screen.view.negated = negated;
    show_zoom_window(s, 5, s.active_frame());
    EXPECT_EQ(rig.graphics().getpixel(0, 0), index) << value << " negated " << negated;
  }
}

TEST(ZoomWindow, SixteenColourZoomIsSixByFourPerPixel) {
  TestRig rig(on_adapter(Adapter::ega));
  rig.start();
  Station& s = rig.station();
  s.active_frame()[frame_element(1, 0)] = 4095;  // second X of window 1
  show_zoom_window(s, 1, s.active_frame());
  Graphics& g = rig.graphics();
  for (int x = 6; x < 12; ++x)
    for (int y = 0; y < 4; ++y) EXPECT_EQ(g.getpixel(x, y), 15) << x << "," << y;
  EXPECT_EQ(g.getpixel(5, 0), 0);
  EXPECT_EQ(g.getpixel(12, 0), 0);
  EXPECT_EQ(g.getpixel(6, 4), 0);
}

TEST(ZoomWindow, WindowZeroRemovesAPlotAndKeepsTheView) {
  TestRig rig(on_adapter(Adapter::ega));
  rig.start();
  Station& s = rig.station();
  fill_pattern(s.active_frame());
  s.screen.view.y_axis_flipped = 1;
  redraw_frame(s, s.active_frame());
  const auto flipped = screen_of(rig.graphics());
  s.screen.plot_buffer.fill(100);
  plot_columns(s.screen, 128, 3);
  ASSERT_NE(screen_of(rig.graphics()), flipped);
  s.settings.zoom_window = 4;
  show_zoom_window(s, 0, s.active_frame());
  EXPECT_EQ(screen_of(rig.graphics()), flipped);
  EXPECT_EQ(s.screen.view.image_overdrawn, 0);
  EXPECT_EQ(s.screen.view.y_axis_flipped, 1);
  EXPECT_EQ(s.settings.zoom_window, 0);
}

TEST(ZoomWindow, WindowZeroOnACleanScreenDrawsNothing) {
  TestRig rig(on_adapter(Adapter::vga));
  rig.start();
  Station& s = rig.station();
  const auto before = screen_of(rig.graphics());
  show_zoom_window(s, 0, s.active_frame());
  EXPECT_EQ(screen_of(rig.graphics()), before);
}

TEST(ZoomWindow, NumbersOutsideTheTableDrawNothing) {
  TestRig rig(on_adapter(Adapter::vga));
  rig.start();
  Station& s = rig.station();
  s.screen.view.image_overdrawn = 1;
  const auto before = screen_of(rig.graphics());
  for (int16_t window : {10, 99, -1, -128}) show_zoom_window(s, window, s.active_frame());
  EXPECT_EQ(screen_of(rig.graphics()), before);
}

TEST(ZoomWindow, RedrawAfterAZoomShowsTheFrameAndResetsTheWindow) {
  TestRig rig(on_adapter(Adapter::ega));
  rig.start();
  Station& s = rig.station();
  fill_pattern(s.active_frame());
  draw_frame(s, s.active_frame());
  const auto plain = screen_of(rig.graphics());
  s.settings.zoom_window = 2;
  show_zoom_window(s, 2, s.active_frame());
  draw_frame(s, s.active_frame());
  EXPECT_EQ(screen_of(rig.graphics()), plain);
  EXPECT_EQ(s.settings.zoom_window, 0);
}

}  // namespace
}  // namespace ccd
