// The menu mark-up interpreter, navigation, the highlight and the menu area.
#include "ui/menu.h"

#include <gtest/gtest.h>

#include "app/command_menus.h"
#include "app/station.h"
#include "support/screen_probe.h"
#include "support/test_station.h"
#include "ui/keys.h"
#include "ui/text.h"

namespace ccd {
namespace {

using testing::cell_box;
using testing::colors_in;
using testing::count_color;
using testing::RigOptions;
using testing::TestRig;

template <size_t N>
constexpr std::string_view bytes(const char (&text)[N]) {
  return std::string_view(text, N - 1);
}

class MenuFixture : public ::testing::Test {
 protected:
  explicit MenuFixture(RigOptions options = {}) : rig_(options) { rig_.start(); }
  Station& s() { return rig_.station(); }
  int16_t left() { return s().terminal.panel.panel_left; }
  TestRig rig_;
};

// One mark-up text drawn as a top-level menu from row 0 of the panel.
struct MarkupCase {
  const char* name;
  std::string_view text;
  int16_t end_column;  // relative to panel_left
  int16_t end_row;
  int color_after;  // -1: whatever it was
  int16_t first_item_row;
  int16_t last_item_row;
  std::vector<ValueField> fields;  // columns relative to panel_left
};

class Markup : public MenuFixture, public ::testing::WithParamInterface<MarkupCase> {};

TEST_P(Markup, CursorRowsColourAndFields) {
  const MarkupCase& c = GetParam();
  s().terminal.menu.first_item_row = -1;
  s().terminal.menu.last_item_row = -1;
  s().screen.gfx.setcolor(3);
  draw_station_menu(s(), c.text, menu_top_level);
  EXPECT_EQ(s().terminal.cursor.text_column - left(), c.end_column);
  EXPECT_EQ(s().terminal.cursor.text_row, c.end_row);
  EXPECT_EQ(s().screen.gfx.getcolor(), c.color_after < 0 ? 3 : c.color_after);
  EXPECT_EQ(s().terminal.menu.first_item_row, c.first_item_row);
  EXPECT_EQ(s().terminal.menu.last_item_row, c.last_item_row);
  EXPECT_EQ(s().terminal.menu.current_item_row, c.first_item_row);
  ASSERT_EQ(s().terminal.menu.value_field_count, static_cast<int16_t>(c.fields.size()));
  for (size_t i = 0; i < c.fields.size(); ++i) {
    EXPECT_EQ(s().terminal.menu.value_fields[i].setting, c.fields[i].setting) << i;
    EXPECT_EQ(s().terminal.menu.value_fields[i].column - left(), c.fields[i].column) << i;
    EXPECT_EQ(s().terminal.menu.value_fields[i].row, c.fields[i].row) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Markup,
    ::testing::Values(
        MarkupCase{"english_main", messages_en.main_menu, 10, 6, 7, 1, 6, {{1, 7, 1}}},
        MarkupCase{"portuguese_main", messages_pt.main_menu, 10, 6, 4, 1, 6, {{1, 7, 1}}},
        MarkupCase{"colour_then_line_end_swallowed", "~&c7\nAB", 2, 0, 7, -1, -1, {}},
        MarkupCase{"two_digit_colour", "~&c12AB", 2, 0, 12, -1, -1, {}},
        MarkupCase{"colour_ends_at_non_digit", "~&c5xA", 1, 0, 5, -1, -1, {}},
        MarkupCase{"zero_inside_colour_escape", bytes("~&c4\0AB"), 2, 0, 4, -1, -1, {}},
        MarkupCase{"zero_byte_ends_the_text", bytes("~AB\0CD"), 2, 0, -1, -1, -1, {}},
        MarkupCase{"double_ampersand_draws_one", "~A&&B", 3, 0, -1, -1, -1, {}},
        MarkupCase{"unknown_escape_swallows_its_letter", "~A&xB", 2, 0, -1, -1, -1, {}},
        MarkupCase{"escape_letters_ignore_case", "~&C11\n&TA\n&BB", 1, 2, 11, 1, 2, {}},
        MarkupCase{"skips_up_to_the_first_tilde", "junk~A~B", 3, 0, -1, -1, -1, {}},
        MarkupCase{"no_tilde_draws_nothing", "ABC", 0, 0, -1, -1, -1, {}},
        MarkupCase{"escape_at_the_very_end", "~A&c1", 1, 0, 1, -1, -1, {}},
        MarkupCase{"value_field_line_end_swallowed", "~F&v1\nX", 3, 0, -1, -1, -1, {{1, 1, 0}}},
        MarkupCase{"long_line_wraps_and_shifts_items",
                   "~T\nAAAAAAAAAAAAAA&v05 &t\nB&b",
                   1,
                   3,
                   -1,
                   2,
                   3,
                   {{5, 14, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuFixture, ValueFieldTableKeepsItsBound) {
  std::string text = "~";
  for (int i = 0; i < 20; ++i) text += "&v13";
  draw_station_menu(s(), text, menu_top_level);
  EXPECT_EQ(s().terminal.menu.value_field_count,
            static_cast<int16_t>(MenuState::value_field_capacity));
}

TEST_F(MenuFixture, NextMenuCharRestartsAndEndsWithZero) {
  const std::string_view text = "ab";
  EXPECT_EQ(next_menu_char(s().terminal, &text), 'a');
  EXPECT_EQ(next_menu_char(s().terminal, nullptr), 'b');
  EXPECT_EQ(next_menu_char(s().terminal, nullptr), 0);
  EXPECT_EQ(next_menu_char(s().terminal, nullptr), 0);
  EXPECT_EQ(next_menu_char(s().terminal, &text), 'a');
}

TEST_F(MenuFixture, SubMenuClearsTheMessageBoxAndStartsAtItsTop) {
  show_message(s().terminal, "old words");
  draw_station_menu(s(), "~&tX&b", menu_sub);
  EXPECT_EQ(s().terminal.menu.first_item_row, s().terminal.panel.submenu_top);
  EXPECT_TRUE(testing::box_blank(s(), cell_box(s(), left(), s().terminal.panel.message_top, 15)));
}

// Rows of each sub-menu's title and items, by display mode and message set.
struct SubMenuCase {
  const char* name;
  std::string_view Messages::*menu;
  int16_t item_rows;
};

const SubMenuCase sub_menus[] = {
    {"initialize", &Messages::initialize_menu, 7}, {"exposure", &Messages::exposure_menu, 11},
    {"process", &Messages::process_menu, 11},      {"analyze", &Messages::analyze_menu, 10},
    {"save_load", &Messages::save_load_menu, 5},
};

struct ModeSetup {
  const char* name;
  Adapter adapter;
  const Messages* messages;
  int16_t title_row;
};

const ModeSetup setups[] = {
    {"ega_en", Adapter::ega, &messages_en, 10},
    {"vga_en", Adapter::vga, &messages_en, 8},
    {"ega_pt", Adapter::ega, &messages_pt, 10},
    {"vga_pt", Adapter::vga, &messages_pt, 8},
};

class SubMenuRows : public ::testing::TestWithParam<std::tuple<ModeSetup, SubMenuCase>> {};

TEST_P(SubMenuRows, TitleThenItemsBelowIt) {
  const auto& [setup, menu] = GetParam();
  TestRig rig(testing::options_for(setup.adapter, setup.messages));
  rig.start();
  Station& s = rig.station();
  draw_station_menu(s, s.text.*menu.menu, menu_sub);
  EXPECT_EQ(s.terminal.menu.first_item_row, setup.title_row + 1);
  EXPECT_EQ(s.terminal.menu.last_item_row, setup.title_row + menu.item_rows);
  // The message box would cover an item on its rows.
  EXPECT_LT(s.terminal.menu.last_item_row, s.terminal.panel.message_top);
  // The title fills its row: the first and the last of its 15 cells carry ink or blank,
  // and the row above the title stays empty.
  EXPECT_TRUE(
      testing::box_blank(s, cell_box(s, s.terminal.panel.panel_left, setup.title_row - 1, 15)));
  EXPECT_FALSE(
      testing::box_blank(s, cell_box(s, s.terminal.panel.panel_left, setup.title_row, 15)));
}

INSTANTIATE_TEST_SUITE_P(All, SubMenuRows,
                         ::testing::Combine(::testing::ValuesIn(setups),
                                            ::testing::ValuesIn(sub_menus)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

// The colours of the main menu's title row and item rows.
class MainMenuColours : public ::testing::TestWithParam<ModeSetup> {};

TEST_P(MainMenuColours, TitleAndItemInk) {
  const ModeSetup& setup = GetParam();
  TestRig rig(testing::options_for(setup.adapter, setup.messages));
  rig.start();
  Station& s = rig.station();
  draw_station_menu(s, s.text.main_menu, menu_top_level);
  const bool english = setup.messages == &messages_en;
  const std::set<int> title = colors_in(s, cell_box(s, s.terminal.panel.panel_left, 0, 15));
  const std::set<int> items =
      colors_in(s, {cell_box(s, s.terminal.panel.panel_left, 1, 15).x1, cell_box(s, 0, 1).y1,
                    cell_box(s, s.terminal.panel.panel_left, 6, 15).x2, cell_box(s, 0, 6).y2});
  EXPECT_EQ(title, std::set<int>{english ? 11 : 4});
  EXPECT_EQ(items, std::set<int>{english ? 7 : 4});
}

INSTANTIATE_TEST_SUITE_P(All, MainMenuColours, ::testing::ValuesIn(setups),
                         [](const auto& info) { return std::string(info.param.name); });

// Navigation: keys pressed in the main menu and what select_menu_item gives back.
struct NavigationCase {
  const char* name;
  std::vector<int> keys;
  int16_t result;
  int16_t row_after;
};

class Navigation : public MenuFixture, public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(Navigation, ResultAndHighlightRow) {
  draw_station_menu(s(), s().text.main_menu, menu_top_level);
  for (int code : GetParam().keys) rig_.keys({code});
  EXPECT_EQ(select_menu_item(s().terminal), GetParam().result);
  EXPECT_EQ(s().terminal.menu.current_item_row, GetParam().row_after);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Navigation,
    ::testing::Values(NavigationCase{"enter_on_first", {key::enter}, 0, 1},
                      NavigationCase{"up_stops_at_first", {key::up, key::up, key::enter}, 0, 1},
                      NavigationCase{"down_then_enter", {key::down, key::down, key::enter}, 2, 3},
                      NavigationCase{"down_stops_at_last",
                                     {key::down, key::down, key::down, key::down, key::down,
                                      key::down, key::down, key::down, key::enter},
                                     5,
                                     6},
                      NavigationCase{
                          "esc_from_a_middle_row", {key::down, key::down, key::esc}, 27, 3},
                      NavigationCase{"other_keys_do_nothing",
                                     {'x', key::left, key::right, key::page_down, ' ', key::enter},
                                     0,
                                     1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuFixture, HighlightIsBehindTheFirstTwoCellsOnly) {
  draw_station_menu(s(), s().text.main_menu, menu_top_level);
  highlight_item(s().terminal, 2);
  const testing::PixelBox two_cells = cell_box(s(), left(), 2, 2);
  const int highlighted = count_color(s(), two_cells, 12);
  EXPECT_GT(highlighted, 0);
  EXPECT_EQ(count_color(s(), cell_box(s(), left() + 2, 2, 13), 12), 0);
  EXPECT_EQ(count_color(s(), cell_box(s(), left(), 1, 15), 12), 0);
  EXPECT_EQ(count_color(s(), cell_box(s(), left(), 3, 15), 12), 0);
  // Text keeps its colour inside the highlight.
  EXPECT_TRUE(colors_in(s(), two_cells).count(7));
  unhighlight_item(s().terminal, 2);
  EXPECT_EQ(count_color(s(), two_cells, 12), 0);
}

TEST_F(MenuFixture, HighlightStaysWhileKeysAreRead) {
  draw_station_menu(s(), s().text.main_menu, menu_top_level);
  rig_.keys({key::down});  // then the keys run out: Alt-X ends the program
  EXPECT_THROW(select_menu_item(s().terminal), StationExit);
  EXPECT_GT(count_color(s(), cell_box(s(), left(), 2, 2), 12), 0);
  EXPECT_EQ(count_color(s(), cell_box(s(), left(), 1, 2), 12), 0);
}

TEST_F(MenuFixture, ClearMenuAreaLeavesTheMainMenu) {
  draw_station_menu(s(), s().text.main_menu, menu_top_level);
  const std::string main_rows = testing::snapshot(s(), cell_box(s(), left(), 0, 15)) +
                                testing::snapshot(s(), cell_box(s(), left(), 6, 15));
  draw_station_menu(s(), s().text.exposure_menu, menu_sub);
  show_message(s().terminal, "words");
  clear_menu_area(s().terminal);
  for (int16_t row = s().terminal.panel.submenu_top; row < s().terminal.panel.message_top + 7;
       ++row)
    EXPECT_TRUE(testing::box_blank(s(), cell_box(s(), left(), row, 15))) << row;
  EXPECT_EQ(testing::snapshot(s(), cell_box(s(), left(), 0, 15)) +
                testing::snapshot(s(), cell_box(s(), left(), 6, 15)),
            main_rows);
}

}  // namespace
}  // namespace ccd
