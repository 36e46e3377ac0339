#include <gtest/gtest.h>

#include "analyse/analyse.h"
#include "display/render.h"
#include "prompt_rig.h"
#include "support/rig_helpers.h"
#include "support/test_station.h"

namespace ccd {
namespace {

using testing::image_area_of;
using testing::on_adapter;
using testing::PromptRig;
using testing::TestRig;

enum class Tool { x_scan, y_scan };

void run(Station& s, Tool tool) {
  if (tool == Tool::x_scan)
    x_line_scan(s);
  else
    y_line_scan(s);
}

ImagePoint& cursor_of(Station& s, Tool tool) {
  return tool == Tool::x_scan ? s.analyse.x_scan_cursor : s.analyse.y_scan_cursor;
}

struct MoveCase {
  Adapter adapter;
  Tool tool;
  int16_t start_x, start_y;
  int key;
  int16_t x, y;
};

class CursorKeys : public ::testing::TestWithParam<MoveCase> {};

TEST_P(CursorKeys, ArrowsMoveInTheirScreenDirectionAndStayOnTheFrame) {
  const MoveCase& c = GetParam();
  TestRig rig(on_adapter(c.adapter));
  rig.start();
  Station& s = rig.station();
  cursor_of(s, c.tool) = {c.start_x, c.start_y};
  rig.keys({c.key, key::esc});
  run(s, c.tool);
  EXPECT_EQ(cursor_of(s, c.tool).x, c.x);
  EXPECT_EQ(cursor_of(s, c.tool).y, c.y);
}

constexpr Adapter ega = Adapter::ega, vga = Adapter::vga;

INSTANTIATE_TEST_SUITE_P(Keys, CursorKeys,
                         ::testing::Values(MoveCase{ega, Tool::x_scan, 90, 90, key::up, 90, 89},
                                           MoveCase{ega, Tool::x_scan, 90, 90, key::down, 90, 91},
                                           MoveCase{ega, Tool::x_scan, 90, 90, key::left, 89, 90},
                                           MoveCase{ega, Tool::x_scan, 90, 90, key::right, 91, 90},
                                           MoveCase{vga, Tool::x_scan, 90, 90, key::up, 89, 90},
                                           MoveCase{vga, Tool::x_scan, 90, 90, key::down, 91, 90},
                                           MoveCase{vga, Tool::x_scan, 90, 90, key::left, 90, 89},
                                           MoveCase{vga, Tool::x_scan, 90, 90, key::right, 90, 91},
                                           MoveCase{ega, Tool::y_scan, 90, 90, key::up, 90, 89},
                                           MoveCase{vga, Tool::y_scan, 90, 90, key::right, 90, 91},
                                           MoveCase{ega, Tool::x_scan, 0, 90, key::left, 0, 90},
                                           MoveCase{ega, Tool::x_scan, 164, 90, key::right, 164,
                                                    90},
                                           MoveCase{ega, Tool::y_scan, 10, 0, key::up, 10, 0},
                                           MoveCase{ega, Tool::y_scan, 10, 191, key::down, 10, 191},
                                           MoveCase{vga, Tool::x_scan, 0, 5, key::up, 0, 5},
                                           MoveCase{vga, Tool::x_scan, 5, 191, key::right, 5, 191},
                                           MoveCase{ega, Tool::x_scan, 90, 90, 'a', 90, 90}));

TEST(LineScan, CursorsStartAt90And90AndKeepTheirPlace) {
  TestRig rig;
  rig.start();
  Station& s = rig.station();
  EXPECT_EQ(s.analyse.x_scan_cursor.x, 90);
  EXPECT_EQ(s.analyse.y_scan_cursor.y, 90);
  rig.keys({key::up, key::up, key::esc});
  x_line_scan(s);
  rig.keys({key::esc});
  x_line_scan(s);
  EXPECT_EQ(s.analyse.x_scan_cursor.x, 88);
  EXPECT_EQ(s.analyse.y_scan_cursor.x, 90);
}

TEST(LineScan, EscLeavesWithTheMarkerErasedAndNothingPlotted) {
  for (Adapter adapter : {ega, vga}) {
    TestRig rig(on_adapter(adapter));
    rig.start();
    Station& s = rig.station();
    draw_frame(s, s.active_frame());
    const auto before = image_area_of(rig);
    rig.keys({key::left, key::down, key::esc});
    x_line_scan(s);
    EXPECT_EQ(image_area_of(rig), before);
    EXPECT_EQ(s.screen.view.image_overdrawn, 0);
  }
}

TEST(LineScan, MessageShowsTheFixedCoordinateUnlessAKeyIsWaiting) {
  PromptRig rig(ega);
  Station& s = rig.station();
  s.analyse.x_scan_cursor = {0, 90};
  rig.keyboard().push_typed_at_read(key::left);
  rig.keyboard().push(key::down);  // typed ahead: no message before it
  rig.keyboard().push_typed_at_read(key::esc);
  x_line_scan(s);
  const auto messages = rig.messages();
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[messages.size() - 2], "Y = 90");
  EXPECT_EQ(messages.back(), "Y = 91");
  EXPECT_EQ(s.analyse.x_scan_cursor.x, 0);
  EXPECT_EQ(s.analyse.x_scan_cursor.y, 91);
}

TEST(LineScan, YScanShowsX) {
  PromptRig rig(vga);
  Station& s = rig.station();
  rig.keyboard().push_typed_at_read(key::down);
  rig.keyboard().push_typed_at_read(key::esc);
  y_line_scan(s);
  EXPECT_EQ(rig.messages().back(), "X = 91");
}

// Profiles: the value of each pixel along the line, divided by 16, following the flips.
class Profiles : public ::testing::Test {
 protected:
  Profiles() {
    rig.start();
    for (int x = 0; x < frame_x_size; ++x)
      for (int y = 0; y < frame_y_size; ++y)
        frame()[frame_element(x, y)] = static_cast<uint16_t>(16 * x + y);
  }
  Station& s() { return rig.station(); }
  Frame& frame() { return s().active_frame(); }
  int16_t bar(size_t i) { return s().screen.plot_buffer[i]; }
  TestRig rig;
};

TEST_F(Profiles, XProfileFollowsTheYFlipOnly) {
  extract_x_profile(s(), 0);
  EXPECT_EQ(bar(0), 0);
  EXPECT_EQ(bar(164), 164);
  s().screen.view.y_axis_flipped = 1;
  s().screen.view.x_axis_flipped = 1;
  extract_x_profile(s(), 0);
  EXPECT_EQ(bar(164), 0);  // the value of X = 0
  EXPECT_EQ(bar(0), 164);
}

TEST_F(Profiles, YProfileFollowsTheXFlipOnly) {
  frame()[frame_element(7, 0)] = 4095;
  frame()[frame_element(7, 191)] = 160;
  extract_y_profile(s(), 7);
  EXPECT_EQ(bar(0), 255);
  EXPECT_EQ(bar(191), 10);
  s().screen.view.x_axis_flipped = 1;
  s().screen.view.y_axis_flipped = 1;
  extract_y_profile(s(), 7);
  EXPECT_EQ(bar(191), 255);
  EXPECT_EQ(bar(0), 10);
}

TEST_F(Profiles, NegatedLineOfZeroGivesFullBars) {
  frame().fill(0);
  s().screen.view.negated = 1;
  extract_x_profile(s(), 50);
  for (size_t i = 0; i < 165; ++i) EXPECT_EQ(bar(i), 255) << i;
  extract_y_profile(s(), 50);
  for (size_t i = 0; i < 192; ++i) EXPECT_EQ(bar(i), 255) << i;
}

// A flat frame holds values past 4095 (its mean is 2048): their bars are full, and no
// longer, so that they end inside the image area; in the negative they are empty.
TEST_F(Profiles, ValuesPastFullScaleGiveFullBars) {
  for (uint16_t value : {uint16_t{4096}, uint16_t{5000}, uint16_t{65535}}) {
    frame()[frame_element(20, 30)] = value;
    for (int negated : {0, 1}) {
      s().screen.view.negated = negated;
      const int16_t full = negated ? 0 : 255;
      extract_x_profile(s(), 30);
      EXPECT_EQ(bar(20), full) << value << " negated " << negated;
      extract_y_profile(s(), 20);
      EXPECT_EQ(bar(30), full) << value << " negated " << negated;
    }
  }
}

TEST_F(Profiles, ProfilesLeaveTheFrameUnchanged) {
  const Frame kept = frame();
  s().screen.view = ViewState{1, 1, 1, 0};
  extract_x_profile(s(), 3);
  extract_y_profile(s(), 3);
  EXPECT_EQ(frame(), kept);
}

// Enter plots the line: one bar per pixel of the line, along it on the screen.
struct ScreenPixel {
  int x, y, color;
};

struct LitElement {
  int16_t x, y;
  uint16_t value;
};

struct PlotCase {
  const char* what;
  Adapter adapter;
  Tool tool;
  LitElement lit;  // the one lit frame element, on the scanned line
  bool frame_drawn_first;
  std::vector<ScreenPixel> pixels;
  friend void PrintTo(const PlotCase& c, std::ostream* os) { *os << c.what; }
};

class LineScanPlots : public ::testing::TestWithParam<PlotCase> {};

TEST_P(LineScanPlots, BarsStandAlongTheLine) {
  const PlotCase& c = GetParam();
  TestRig rig(on_adapter(c.adapter));
  rig.start();
  Station& s = rig.station();
  s.active_frame()[frame_element(c.lit.x, c.lit.y)] = c.lit.value;
  if (c.frame_drawn_first) draw_frame(s, s.active_frame());
  rig.keys({key::enter});
  run(s, c.tool);
  for (const ScreenPixel& p : c.pixels) {
    EXPECT_EQ(rig.graphics().getpixel(p.x, p.y), p.color) << p.x << "," << p.y;
  }
  EXPECT_EQ(s.screen.view.image_overdrawn, 1);
}

// Bars of 40 (X scan) and 50 (Y scan); 256 colours halve them.
const PlotCase plot_cases[] = {
    {"XScanIn16ColoursStandsColumnsOnRow300",
     ega,
     Tool::x_scan,
     {10, 90, 640},
     false,
     {{30, 260, 11}, {32, 260, 11}, {30, 259, 0}, {33, 280, 0}}},
    {"XScanIn256ColoursDrawsRowsFromTheLeft",
     vga,
     Tool::x_scan,
     {10, 90, 640},
     true,
     {{20, 10, 11}, {21, 10, 192}, {0, 11, 11}, {1, 11, 192}}},
    {"YScanIn16ColoursDrawsTwoRowsPerY",
     ega,
     Tool::y_scan,
     {90, 20, 800},
     false,
     {{50, 40, 11}, {50, 41, 11}, {51, 41, 0}, {1, 42, 0}}},
    {"YScanIn256ColoursStandsColumnsOnRow185",
     vga,
     Tool::y_scan,
     {90, 20, 800},
     true,
     {{20, 160, 11}, {20, 159, 192}}},
};

INSTANTIATE_TEST_SUITE_P(Plots, LineScanPlots, ::testing::ValuesIn(plot_cases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(LineScanPlot, BarsStandWhereTheFlippedPixelIsDrawn) {
  TestRig rig(on_adapter(ega));
  rig.start();
  Station& s = rig.station();
  s.active_frame()[frame_element(0, 90)] = 4095;
  toggle_y_axis_flip(s, s.active_frame());
  rig.keys({key::enter});
  x_line_scan(s);
  Graphics& g = rig.graphics();
  // X = 0 is drawn at the right end of the flipped picture, and so is its bar.
  EXPECT_EQ(g.getpixel(492, 100), 11);
  EXPECT_EQ(g.getpixel(0, 100), 0);
}

// A flipped picture shows the mirrored line under the marker, and that line is plotted:
// the marker at (90, 90) stands on data Y 101 (X flip) or data X 74 (Y flip).
using Toggle = void (*)(Station&, const Frame&);

struct FlippedScanCase {
  const char* what;
  Adapter adapter;
  Tool tool;
  Toggle flip;
  LitElement lit;
  ScreenPixel bar;  // a pixel of the lit value's bar
  friend void PrintTo(const FlippedScanCase& c, std::ostream* os) { *os << c.what; }
};

class FlippedLineScans : public ::testing::TestWithParam<FlippedScanCase> {};

TEST_P(FlippedLineScans, PlotTheLineUnderTheMarker) {
  const FlippedScanCase& c = GetParam();
  TestRig rig(on_adapter(c.adapter));
  rig.start();
  Station& s = rig.station();
  s.active_frame()[frame_element(c.lit.x, c.lit.y)] = c.lit.value;
  c.flip(s, s.active_frame());
  rig.keys({key::enter});
  run(s, c.tool);
  EXPECT_EQ(rig.graphics().getpixel(c.bar.x, c.bar.y), c.bar.color);
}

void toggle_both_flips(Station& s, const Frame& frame) {
  toggle_x_axis_flip(s, frame);
  toggle_y_axis_flip(s, frame);
}

// The bars of the plain plots above: 40 high for 640, 50 for 800, halved in 256 colours.
// With both flips the line is mirrored as above and its bars run from the far end.
const FlippedScanCase flipped_scan_cases[] = {
    {"XScanIn16ColoursBothFlips",
     ega,
     Tool::x_scan,
     toggle_both_flips,
     {10, 101, 640},
     {462, 260, 11}},
    {"XScanIn256ColoursBothFlips",
     vga,
     Tool::x_scan,
     toggle_both_flips,
     {10, 101, 640},
     {20, 154, 11}},
    {"YScanIn16ColoursBothFlips",
     ega,
     Tool::y_scan,
     toggle_both_flips,
     {74, 20, 800},
     {50, 342, 11}},
    {"YScanIn256ColoursBothFlips",
     vga,
     Tool::y_scan,
     toggle_both_flips,
     {74, 20, 800},
     {171, 160, 11}},
    {"XScanIn16Colours", ega, Tool::x_scan, toggle_x_axis_flip, {10, 101, 640}, {30, 260, 11}},
    {"XScanIn256Colours", vga, Tool::x_scan, toggle_x_axis_flip, {10, 101, 640}, {20, 10, 11}},
    {"YScanIn16Colours", ega, Tool::y_scan, toggle_y_axis_flip, {74, 20, 800}, {50, 40, 11}},
    {"YScanIn256Colours", vga, Tool::y_scan, toggle_y_axis_flip, {74, 20, 800}, {20, 160, 11}},
};

INSTANTIATE_TEST_SUITE_P(Flips, FlippedLineScans, ::testing::ValuesIn(flipped_scan_cases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(LineScanPlot, ScanAfterAPlotRedrawsTheFrameFirst) {
  TestRig rig(on_adapter(ega));
  rig.start();
  Station& s = rig.station();
  s.active_frame()[frame_element(10, 90)] = 640;
  rig.keys({key::enter});
  x_line_scan(s);
  s.active_frame()[frame_element(10, 90)] = 0;
  rig.keys({key::esc});
  x_line_scan(s);
  EXPECT_EQ(rig.graphics().getpixel(30, 260), 0);
  EXPECT_EQ(s.screen.view.image_overdrawn, 0);
}

TEST(LineScanPlot, DrawFrameAfterAScanClearsTheImageArea) {
  TestRig rig(on_adapter(ega));
  rig.start();
  Station& s = rig.station();
  s.active_frame().fill(4095);
  rig.keys({key::enter});
  x_line_scan(s);
  // A mark in the image area right of the picture, which only the clearing reaches.
  ASSERT_GT(s.terminal.panel.panel_home * s.screen.display.char_width, 500);
  rig.graphics().putpixel(500, 3, 12);
  draw_frame(s, s.active_frame());
  EXPECT_EQ(rig.graphics().getpixel(500, 3), 0);
  EXPECT_EQ(rig.graphics().getpixel(30, 100), 15);
}

}  // namespace
}  // namespace ccd
