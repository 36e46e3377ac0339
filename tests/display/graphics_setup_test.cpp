/*
 * Starts the graphics on a simulated VGA or EGA adapter and checks what start-up leaves behind:
 * the mode, the screen geometry, the drawing functions and the palette. The mode tests read the
 * display state held by the rig's station, after a full start or after calling the graphics
 * start-up functions directly. The palette tests need a started 256-colour rig; they apply a
 * scheme to the station's screen and read the result back from the rig's graphics. Image level i,
 * from 0 to 63, sits at palette entry 192 + i.
 */
#include "display/graphics_setup.h"

#include <gtest/gtest.h>

#include "display/render.h"
#include "support/rig_helpers.h"
#include "support/test_station.h"

namespace ccd {
namespace {

using testing::on_adapter;
using testing::TestRig;

// Rows fill these fields by position, and the numbers are all int16_t, so a swapped pair would
// still compile. The cell limits are the screen limits divided by the scales, rounded down: 639 /
// 3 = 213 and 349 / 2 = 174. In each row level_divisor also equals 4096 / display_levels rounded
// down, as in 4096 / 18 = 227.
struct ModeCase {
  Adapter adapter;
  std::vector<std::string> arguments;
  int16_t mode256, screen_max_x, screen_max_y, x_scale, y_scale, cell_max_x, cell_max_y;
  int16_t display_levels, level_divisor, plot_baseline, bar_width, cursor_color;
  int16_t submenu_top, message_top;
};

class DisplayModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(DisplayModes, StartUpSetsTheModeAndItsGeometry) {
  const ModeCase& c = GetParam();
  TestRig rig(on_adapter(c.adapter));
  rig.start(c.arguments);
  const Station& s = rig.station();
  const DisplayState& d = s.screen.display;
  EXPECT_EQ(d.mode256, c.mode256);
  // Ties the flag to the colour count the display reports, so the two cannot drift apart; the EGA
  // mode has a max_color of 15.
  EXPECT_EQ(d.mode256 != 0, d.max_color > 16);
  EXPECT_EQ(d.screen_max_x, c.screen_max_x);
  EXPECT_EQ(d.screen_max_y, c.screen_max_y);
  EXPECT_EQ(d.x_scale, c.x_scale);
  EXPECT_EQ(d.y_scale, c.y_scale);
  EXPECT_EQ(d.cell_max_x, c.cell_max_x);
  EXPECT_EQ(d.cell_max_y, c.cell_max_y);
  EXPECT_EQ(d.display_levels, c.display_levels);
  EXPECT_EQ(d.level_divisor, c.level_divisor);
  EXPECT_EQ(d.plot_baseline, c.plot_baseline);
  EXPECT_EQ(d.bar_width, c.bar_width);
  EXPECT_EQ(d.cursor_color, c.cursor_color);
  EXPECT_EQ(s.terminal.panel.submenu_top, c.submenu_top);
  EXPECT_EQ(s.terminal.panel.message_top, c.message_top);
  if (c.mode256) {
    EXPECT_EQ(d.plot_cell, &plot_cell_palette);
    EXPECT_EQ(d.put_screen_pixel, &put_pixel_bgi);
  } else {
    EXPECT_EQ(d.plot_cell, &plot_cell_dither);
    EXPECT_EQ(d.put_screen_pixel, &put_pixel_planar);
  }
}

// With -e a VGA must come up exactly as an EGA does, down to the menu rows, while -E on an EGA
// must change nothing.
INSTANTIATE_TEST_SUITE_P(
    Adapters, DisplayModes,
    ::testing::Values(
        ModeCase{Adapter::vga, {}, 1, 319, 199, 1, 1, 319, 199, 64, 64, 185, 1, 32, 8, 20},
        ModeCase{Adapter::vga, {"-e"}, 0, 639, 349, 3, 2, 213, 174, 18, 227, 300, 3, 3, 10, 24},
        ModeCase{Adapter::ega, {}, 0, 639, 349, 3, 2, 213, 174, 18, 227, 300, 3, 3, 10, 24},
        ModeCase{Adapter::ega, {"-E"}, 0, 639, 349, 3, 2, 213, 174, 18, 227, 300, 3, 3, 10, 24}));

TEST(DisplayModes, TextCellIsTheWidthAndHeightOfWPlusOne) {
  for (Adapter adapter : {Adapter::vga, Adapter::ega}) {
    TestRig rig(on_adapter(adapter));
    rig.start();
    const Station& s = rig.station();
    EXPECT_EQ(s.screen.display.char_width, rig.graphics().textwidth("W") + 1);
    EXPECT_EQ(s.screen.display.char_height, rig.graphics().textheight("W") + 1);
    // A text width of 0 would still satisfy the sum above with a cell of 1, so this rules it out.
    EXPECT_GT(s.screen.display.char_width, 1);
  }
}

// Both starts act on the same station without rig.start(), so a field left over from the
// 256-colour start would be caught after the EGA one.
TEST(DisplayModes, SecondStartRecomputesTheScreenFields) {
  TestRig rig(on_adapter(Adapter::vga));
  Station& s = rig.station();
  start_graphics(s.screen, s.program_directory);
  EXPECT_EQ(s.screen.display.mode256, 1);
  start_graphics_ega(s.screen, s.program_directory);
  EXPECT_EQ(s.screen.display.mode256, 0);
  EXPECT_EQ(s.screen.display.max_color, 15);
  EXPECT_EQ(s.screen.display.screen_max_x, 639);
  EXPECT_EQ(s.screen.display.screen_max_y, 349);
  EXPECT_EQ(s.screen.display.put_screen_pixel, &put_pixel_planar);
  EXPECT_EQ(s.screen.display.graphics_driver, driver_ega);
  EXPECT_EQ(s.screen.display.graphics_mode, mode_ega_640x350);
}

// The image palette, 256-colour operation.
class ImagePalette : public ::testing::Test {
 protected:
  void SetUp() override { rig.start(); }
  Rgb6 entry(int index) { return rig.graphics().palette()[static_cast<size_t>(index)]; }
  // The scheme goes through the int8_t setting before it is applied, so arguments must lie within
  // -128 to 127 to arrive unchanged.
  void apply(int scheme) {
    rig.station().settings.false_color = static_cast<int8_t>(scheme);
    apply_false_color(rig.station().screen, rig.station().settings.false_color);
  }
  TestRig rig{on_adapter(Adapter::vga)};
};

TEST_F(ImagePalette, StartsAsGreyRamp) {
  for (int i = 0; i < 64; ++i) {
    const auto level = static_cast<uint8_t>(i);
    EXPECT_EQ(entry(192 + i), (Rgb6{level, level, level})) << i;
  }
}

struct SchemeCase {
  int scheme;
  int i;
  Rgb6 rgb;
};

class FalseColor : public ImagePalette, public ::testing::WithParamInterface<SchemeCase> {};

// Schemes 1 to 6 are the six ways of giving the three waves to red, green and blue. At i = 9
// scheme 1 takes W24, W42, W18, which is {48, 27, 63}; scheme 2 swaps the last two for {48, 63,
// 27}. At i = 0 only W24 is non-zero, so the 3 shows which colour has it.
TEST_P(FalseColor, EntryHasTheSchemesWaves) {
  apply(GetParam().scheme);
  EXPECT_EQ(entry(192 + GetParam().i), GetParam().rgb);
}

// The waves at i = 0, 9, 12, 63: W18 0 63 42 63, W42 0 27 36 63, W24 3 48 63 48.
INSTANTIATE_TEST_SUITE_P(
    Schemes, FalseColor,
    ::testing::Values(SchemeCase{0, 0, {0, 0, 0}}, SchemeCase{0, 37, {37, 37, 37}},
                      SchemeCase{0, 63, {63, 63, 63}}, SchemeCase{1, 0, {3, 0, 0}},
                      SchemeCase{1, 9, {48, 27, 63}}, SchemeCase{1, 12, {63, 36, 42}},
                      SchemeCase{1, 63, {48, 63, 63}}, SchemeCase{2, 9, {48, 63, 27}},
                      SchemeCase{2, 0, {3, 0, 0}}, SchemeCase{3, 9, {63, 48, 27}},
                      SchemeCase{3, 12, {42, 63, 36}}, SchemeCase{4, 12, {42, 36, 63}},
                      SchemeCase{5, 12, {36, 63, 42}}, SchemeCase{6, 12, {36, 42, 63}},
                      SchemeCase{6, 0, {0, 0, 3}}));

TEST_F(ImagePalette, FalseColorTouchesOnlyTheImageEntries) {
  const auto before = rig.graphics().palette();
  apply(4);
  const auto after = rig.graphics().palette();
  for (size_t i = 0; i < 192; ++i) EXPECT_EQ(before[i], after[i]) << i;
  // Without this check, a call that did nothing would pass the loop above.
  EXPECT_NE(before[200], after[200]);
}

// Starting from scheme 1 rather than grey means that a fall-back to the grey ramp would also be
// noticed. The values cover the first number past scheme 6, negative numbers and both ends of
// int8_t.
TEST_F(ImagePalette, SchemePastTheLastChangesNothing) {
  apply(1);
  const auto scheme1 = rig.graphics().palette();
  for (int scheme : {7, 8, 99, 127, -1, -128}) {
    apply(scheme);
    EXPECT_EQ(rig.graphics().palette(), scheme1) << scheme;
  }
}

// Scheme 0 has to write the ramp back rather than leave the palette as it is; the whole palette is
// compared, not just the image entries.
TEST_F(ImagePalette, GreySchemeUndoesFalseColour) {
  const auto grey = rig.graphics().palette();
  apply(3);
  apply(0);
  EXPECT_EQ(rig.graphics().palette(), grey);
}

}  // namespace
}  // namespace ccd
