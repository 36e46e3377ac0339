// The setting table, value editing and the three line editors.
#include <gtest/gtest.h>

#include "app/menu_rig.h"
#include "app/setting_table.h"
#include "platform/keyboard.h"
#include "ui/line_editor.h"

namespace ccd {
namespace {

using testing::MenuRig;

void queue(MenuRig& m, const std::vector<int>& codes) {
  for (int code : codes) m.rig().keys({code});
}

std::vector<int> typed(const std::string& text, bool enter = true) {
  std::vector<int> codes(text.begin(), text.end());
  if (enter) codes.push_back(key::enter);
  return codes;
}

std::vector<int> then(std::vector<int> codes, int code) {
  codes.push_back(code);
  return codes;
}

// No colour but the input cursor's in a box.
bool only_cursor_bar(const Station& s, testing::PixelBox box) {
  std::set<int> colors = testing::colors_in(s, box);
  colors.erase(12);
  return colors.empty();
}

// --- The table ---------------------------------------------------------------------

struct EntryCase {
  int16_t setting;
  SettingKind kind;
  int16_t first_name, minimum, maximum;
};

class TableEntries : public ::testing::TestWithParam<EntryCase> {};

TEST_P(TableEntries, KindAndLimits) {
  MenuRig m;
  const EntryCase& c = GetParam();
  const SettingEntry& e = m.s().setting_table[static_cast<size_t>(c.setting)];
  EXPECT_EQ(e.kind, c.kind);
  if (c.kind == SettingKind::choice) {
    EXPECT_EQ(e.first_name, c.first_name);
  }
  if (c.kind != SettingKind::choice && c.kind != SettingKind::path) {
    EXPECT_EQ(e.minimum, c.minimum);
  }
  if (c.kind == SettingKind::integer || c.kind == SettingKind::choice) {
    EXPECT_EQ(e.maximum, c.maximum);
  }
}

using K = SettingKind;
INSTANTIATE_TEST_SUITE_P(
    All, TableEntries,
    ::testing::Values(EntryCase{1, K::integer, 0, 1, 6}, EntryCase{2, K::choice, 0, 0, 2},
                      EntryCase{3, K::time, 0, 1, 0}, EntryCase{4, K::time, 0, 1, 0},
                      EntryCase{5, K::time, 0, 1, 0}, EntryCase{6, K::choice, 2, 0, 3},
                      EntryCase{7, K::choice, 0, 0, 2}, EntryCase{8, K::time, 0, 1, 0},
                      EntryCase{9, K::integer, 0, 1, 3}, EntryCase{10, K::integer, 0, 1, 6},
                      EntryCase{11, K::integer, 0, 1, 6}, EntryCase{12, K::choice, 0, 0, 2},
                      EntryCase{13, K::integer, 0, 0, 9}, EntryCase{14, K::integer, 0, 1, 99},
                      EntryCase{15, K::integer, 0, 1, 2}, EntryCase{16, K::choice, 8, 0, 2},
                      EntryCase{17, K::choice, 5, 0, 3}, EntryCase{18, K::path, 0, 0, 0},
                      EntryCase{19, K::integer, 0, 0, 6}, EntryCase{20, K::integer, 0, 0, 4},
                      EntryCase{21, K::integer, 0, 0, 127}, EntryCase{22, K::integer, 0, 2, 20},
                      EntryCase{23, K::choice, 0, 0, 2}));

TEST(SettingTable, LabelsComeFromTheMessageSetAndZoomFromTheMode) {
  for (const Messages* messages : {&messages_en, &messages_pt}) {
    for (Adapter adapter : {Adapter::ega, Adapter::vga}) {
      MenuRig m(adapter, messages);
      const Station& s = m.s();
      for (size_t n = 1; n <= static_cast<size_t>(setting_count); ++n) {
        if (n == 13) continue;
        EXPECT_EQ(s.setting_table[n].label, messages->setting_labels[n]) << n;
      }
      EXPECT_EQ(s.setting_table[13].label,
                adapter == Adapter::vga ? messages->zoom_label_256 : messages->zoom_label_16);
    }
  }
}

// --- Editing integers ----------------------------------------------------------------

struct IntegerCase {
  const char* name;
  std::string_view Messages::*menu;
  int16_t setting;
  std::vector<int> keys;
  int expected;  // the value afterwards
  bool rejected;
  const char* shown;
};

int8_t integer_of(const Settings& v, int16_t setting) {
  switch (setting) {
    case 1: return v.active_frame;
    case 10: return v.dest_frame;
    case 14: return v.square_size;
    case 21: return v.focus_offset;
    case 22: return v.guide_factor;
    default: return -100;
  }
}

class IntegerEdits : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerEdits, StoredOrRefused) {
  const IntegerCase& c = GetParam();
  MenuRig m;
  m.open(c.menu);
  queue(m, c.keys);
  m.edit(c.setting);
  EXPECT_EQ(integer_of(m.s().settings, c.setting), c.expected);
  if (c.rejected)
    EXPECT_EQ(m.last_message(), "input error");
  else
    EXPECT_NE(m.last_message(), "input error");
  EXPECT_TRUE(m.field_shows(c.setting, c.shown));
  EXPECT_EQ(m.rig().keyboard().pending(), 0u);
}

const auto main_menu = &Messages::main_menu;
const auto exposure = &Messages::exposure_menu;
const auto analyze = &Messages::analyze_menu;
const auto process = &Messages::process_menu;

INSTANTIATE_TEST_SUITE_P(
    Keys, IntegerEdits,
    ::testing::Values(
        IntegerCase{"frame_3", main_menu, 1, typed("3"), 3, false, "3"},
        IntegerCase{"frame_7_refused", main_menu, 1, typed("7"), 1, true, "1"},
        IntegerCase{"frame_0_refused", main_menu, 1, typed("0"), 1, true, "1"},
        IntegerCase{"frame_takes_one_digit", main_menu, 1, typed("34"), 3, false, "3"},
        IntegerCase{"frame_nothing_typed_is_0_refused", main_menu, 1, typed(""), 1, true, "1"},
        IntegerCase{"frame_esc_keeps", main_menu, 1, then(typed("4", false), key::esc), 1, false,
                    "1"},
        IntegerCase{"offset_127", exposure, 21, typed("127"), 127, false, "127"},
        IntegerCase{"offset_128_refused", exposure, 21, typed("128"), 0, true, "0"},
        IntegerCase{"offset_three_digits_only", exposure, 21, typed("1234"), 123, false, "123"},
        IntegerCase{"factor_1_below_minimum", exposure, 22, typed("1"), 8, true, "8"},
        IntegerCase{"factor_two_digits", exposure, 22, typed("20"), 20, false, "20"},
        IntegerCase{"backspace_with_nothing_typed",
                    exposure,
                    21,
                    {key::backspace, '5', key::enter},
                    5,
                    false,
                    "5"},
        IntegerCase{"backspace_after_two_digits_leaves_one",
                    exposure,
                    21,
                    {'1', '2', key::backspace, key::enter},
                    1,
                    false,
                    "1"},
        IntegerCase{"left_arrow_erases_too",
                    exposure,
                    21,
                    {'1', '2', key::left, '9', key::enter},
                    19,
                    false,
                    "19"},
        IntegerCase{"other_keys_ignored",
                    analyze,
                    14,
                    {'a', key::up, '4', '.', '2', key::enter},
                    42,
                    false,
                    "42"},
        IntegerCase{"dest_frame", process, 10, typed("6"), 6, false, "6"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Editing times -------------------------------------------------------------------

struct TimeCase {
  const char* name;
  std::vector<int> keys;
  int32_t expected;
  bool rejected;
  const char* shown;
};

class TimeEdits : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeEdits, ExposureSpeed) {
  const TimeCase& c = GetParam();
  MenuRig m;
  m.open(&Messages::exposure_menu);
  queue(m, c.keys);
  m.edit(5);
  EXPECT_EQ(m.s().settings.exposure_time, c.expected);
  if (c.rejected)
    EXPECT_EQ(m.last_message(), "input error");
  else
    EXPECT_NE(m.last_message(), "input error");
  EXPECT_TRUE(m.field_shows(5, c.shown));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TimeEdits,
    ::testing::Values(
        TimeCase{"whole_seconds", typed("2"), 200, false, "  2.00"},
        TimeCase{"leading_point", typed(".5"), 50, false, "  0.50"},
        TimeCase{"largest", typed("3999.99"), 399999, false, "3999.99"},
        TimeCase{"4000_refused", typed("4000"), 10, true, "  0.10"},
        TimeCase{"typed_hundredths_kept_0_29", typed("0.29"), 29, false, "  0.29"},
        TimeCase{"typed_hundredths_kept_0_57", typed("0.57"), 57, false, "  0.57"},
        TimeCase{"typed_hundredths_kept_4_35", typed("4.35"), 435, false, "  4.35"},
        TimeCase{"typed_hundredths_kept_9_95", typed("9.95"), 995, false, "  9.95"},
        TimeCase{"half_a_hundredth_rounds_up", typed("0.005"), 1, false, "  0.01"},
        TimeCase{"below_half_a_hundredth_refused", typed("0.004"), 10, true, "  0.10"},
        TimeCase{"one_and_a_half", typed("1.5"), 150, false, "  1.50"},
        TimeCase{"comma_is_the_point", typed("1,5"), 150, false, "  1.50"},
        TimeCase{"second_point_ignored", typed("1..5"), 150, false, "  1.50"},
        TimeCase{"point_after_comma_ignored", typed("2,.25"), 225, false, "  2.25"},
        TimeCase{"nothing_typed_refused", typed(""), 10, true, "  0.10"},
        TimeCase{"lone_point_refused", typed("."), 10, true, "  0.10"},
        TimeCase{"nine_characters_at_most", typed("0000000012"), 100, false, "  1.00"},
        TimeCase{"too_large_for_32_bits_refused", typed("999999999"), 10, true, "  0.10"},
        TimeCase{"esc_keeps", then(typed("3", false), key::esc), 10, false, "  0.10"},
        TimeCase{"letters_ignored", typed("1x2"), 1200, false, " 12.00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimeEdit, PromptIsTheLabelWithoutQuestionMark) {
  MenuRig m;
  m.open(&Messages::exposure_menu);
  const size_t before = m.message_count();
  queue(m, {'1', key::alt_x});
  EXPECT_THROW(m.edit(5), StationExit);
  // No message event: the time prompt is written straight into the cleared box, and
  // the input starts on the row below the label.
  EXPECT_EQ(m.message_count(), before);
  const Station& s = m.s();
  EXPECT_EQ(s.terminal.cursor.text_row, s.terminal.panel.message_top + 1);
  EXPECT_EQ(s.terminal.cursor.text_column, s.terminal.panel.panel_left + 1);
  // Alt-X while typing stores nothing.
  EXPECT_EQ(s.settings.exposure_time, 10);
}

// --- Choices --------------------------------------------------------------------------

struct ChoiceCase {
  const char* name;
  std::string_view Messages::*menu;
  int16_t setting;
  std::vector<const char*> shown;  // after each Enter
};

class ChoiceEdits : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoiceEdits, CycleWithoutPrompt) {
  const ChoiceCase& c = GetParam();
  MenuRig m;
  m.open(c.menu);
  const size_t messages_before = m.message_count();
  std::string previous;
  for (const char* shown : c.shown) {
    m.edit(c.setting);
    EXPECT_TRUE(m.field_shows(c.setting, shown)) << shown;
    if (!previous.empty()) {
      EXPECT_FALSE(m.field_shows(c.setting, previous)) << previous;
    }
    previous = shown;
  }
  EXPECT_EQ(m.message_count(), messages_before);
  EXPECT_EQ(m.rig().keyboard().pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    All, ChoiceEdits,
    ::testing::Values(
        ChoiceCase{"cooler", &Messages::initialize_menu, 2, {"ON ", "OFF", "ON "}},
        ChoiceCase{"adjust", &Messages::exposure_menu, 6, {"FLAT", "THERM", "NONE", "FLAT"}},
        ChoiceCase{"clipping_starts_on", &Messages::process_menu, 12, {"OFF", "ON "}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChoiceEdit, PortugueseNames) {
  MenuRig m(Adapter::ega, &messages_pt);
  m.open(&Messages::exposure_menu);
  m.edit(6);
  EXPECT_TRUE(m.field_shows(6, "Unif"));
  m.edit(6);
  EXPECT_TRUE(m.field_shows(6, "Termi"));
}

// --- The image path ------------------------------------------------------------------

struct PathCase {
  const char* name;
  std::string before;
  std::vector<int> keys;
  std::string after;
};

class PathEdits : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathEdits, StoredWithItsSeparator) {
  const PathCase& c = GetParam();
  MenuRig m;
  m.s().settings.image_path = c.before;
  m.open(&Messages::save_load_menu);
  queue(m, c.keys);
  m.edit(18);
  EXPECT_EQ(m.s().settings.image_path, c.after);
  const std::string& path = m.s().settings.image_path;
  EXPECT_TRUE(m.field_shows(18, path.substr(0, 15)));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PathEdits,
    ::testing::Values(PathCase{"typed", "", typed("IMG"), "IMG/"},
                      PathCase{"enter_empties", "OLD/", typed(""), ""},
                      PathCase{"esc_keeps", "OLD/", then(typed("NEW", false), key::esc), "OLD/"},
                      PathCase{"old_separator_kept", "", typed("D:\\IMAGES\\"), "D:\\IMAGES\\"},
                      PathCase{"trailing_blank_kept", "", typed("A "), "A "},
                      PathCase{"forty_characters_at_most", "", typed(std::string(45, 'x')),
                               std::string(40, 'x') + "/"},
                      PathCase{"backspace", "", {'a', 'b', key::backspace, key::enter}, "a/"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PathEdit, ShorterPathClearsEveryRowTheOldOneUsed) {
  MenuRig m;
  m.s().settings.image_path = std::string(38, 'q') + "/";
  m.open(&Messages::save_load_menu);
  const ValueField field = *m.field_of(18);
  const Station& s = m.s();
  EXPECT_FALSE(
      testing::box_blank(s, testing::cell_box(s, s.terminal.panel.panel_left, field.row + 2, 9)));
  queue(m, typed("ab"));
  m.edit(18);
  EXPECT_EQ(s.settings.image_path, "ab/");
  EXPECT_TRUE(m.field_shows(18, "ab/"));
  for (int row = field.row + 1; row <= field.row + 2; ++row)
    EXPECT_TRUE(testing::box_blank(s, testing::cell_box(s, s.terminal.panel.panel_left, row, 15)))
        << row;
}

TEST(PathSeparator, AddedOnlyWhereMissing) {
  MenuRig m;
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"IMG", "IMG/"}, {"IMG/", "IMG/"}, {"IMG\\", "IMG\\"}, {"IMG ", "IMG "}};
  for (const auto& [before, after] : cases) {
    m.s().settings.image_path = before;
    add_path_separator(m.s());
    EXPECT_EQ(m.s().settings.image_path, after) << before;
  }
}

// --- The line editors on their own ---------------------------------------------------

TEST(LineEditors, ReadTextReturnsLengthPlusOneOrZeroOnEsc) {
  MenuRig m;
  set_text_cursor(m.s().terminal, m.s().terminal.panel.panel_left,
                  m.s().terminal.panel.message_top);
  std::string text = "keep";
  queue(m, then(typed("abc", false), key::esc));
  EXPECT_EQ(read_text(m.s().terminal, text, 20), 0);
  EXPECT_EQ(text, "keep");
  queue(m, typed("x.ccd"));
  EXPECT_EQ(read_text(m.s().terminal, text, 20), 6);
  EXPECT_EQ(text, "x.ccd");
  queue(m, typed(""));
  EXPECT_EQ(read_text(m.s().terminal, text, 20), 1);
  EXPECT_EQ(text, "");
  // Codes outside 32..126 are not accepted.
  queue(m, {9, 127, 'z', 200, key::enter});
  EXPECT_EQ(read_text(m.s().terminal, text, 20), 2);
  EXPECT_EQ(text, "z");
}

TEST(LineEditors, InputWrapsAtThePanelEdgeAndBackspaceReturns) {
  MenuRig m;
  Station& s = m.s();
  set_text_cursor(s.terminal, s.terminal.panel.panel_left, s.terminal.panel.message_top);
  std::string text;
  queue(m, typed(std::string(16, 'w'), false));
  queue(m, {key::backspace, key::backspace, key::alt_x});
  EXPECT_THROW(read_text(s.terminal, text, 40), StationExit);
  // Two erased: the cursor stands on the last cell of the first row.
  EXPECT_EQ(s.terminal.cursor.text_row, s.terminal.panel.message_top);
  EXPECT_EQ(s.terminal.cursor.text_column, s.terminal.panel.panel_left + 14);
  EXPECT_TRUE(only_cursor_bar(
      s, testing::cell_box(s, s.terminal.panel.panel_left + 14, s.terminal.panel.message_top)));
  EXPECT_TRUE(testing::box_blank(
      s, testing::cell_box(s, s.terminal.panel.panel_left, s.terminal.panel.message_top + 1)));
}

TEST(LineEditors, CursorBarShownWhileWaitingAndHiddenAfter) {
  MenuRig m;
  Station& s = m.s();
  set_text_cursor(s.terminal, s.terminal.panel.panel_left, s.terminal.panel.message_top);
  queue(m, {key::alt_x});
  EXPECT_THROW(read_number(s.terminal, 2), StationExit);
  EXPECT_GT(
      testing::count_color(
          s, testing::cell_box(s, s.terminal.panel.panel_left, s.terminal.panel.message_top), 12),
      0);
  queue(m, typed("5"));
  set_text_cursor(s.terminal, s.terminal.panel.panel_left, s.terminal.panel.message_top + 2);
  EXPECT_EQ(read_number(s.terminal, 2), 5);
  EXPECT_EQ(
      testing::count_color(
          s, testing::cell_box(s, s.terminal.panel.panel_left, s.terminal.panel.message_top + 2, 3),
          12),
      0);
}

TEST(ZoomPrompt, SixteenColourMapTakesSeveralRowsThenTheInput) {
  MenuRig m(Adapter::ega);
  m.open(&Messages::analyze_menu);
  queue(m, {'5', key::alt_x});
  EXPECT_THROW(m.edit(13), StationExit);
  const Station& s = m.s();
  // Four label rows, " ?" after the last, the input on the row after that.
  EXPECT_EQ(s.terminal.cursor.text_row, s.terminal.panel.message_top + 4);
  EXPECT_EQ(s.terminal.cursor.text_column, s.terminal.panel.panel_left + 1);
  EXPECT_FALSE(testing::box_blank(
      s, testing::cell_box(s, s.terminal.panel.panel_left, s.terminal.panel.message_top + 4)));
  EXPECT_EQ(s.settings.zoom_window, 0);
}

TEST(ZoomEdit, ValueIsNeverDrawn) {
  MenuRig m;
  m.open(&Messages::analyze_menu);
  queue(m, typed("5"));
  m.edit(13);
  EXPECT_EQ(m.s().settings.zoom_window, 5);
  EXPECT_TRUE(m.field_shows(13, ""));
}

TEST(TextColor, WhiteAtEveryIntensityRedByIntensity) {
  MenuRig m;
  struct {
    uint8_t color, intensity;
    int16_t expected;
  } const cases[] = {{0, 0, 7}, {0, 1, 7}, {0, 2, 7}, {1, 0, 4}, {1, 1, 12}, {1, 2, 12}};
  for (const auto& c : cases) {
    m.s().settings.text_color = c.color;
    m.s().settings.text_intensity = c.intensity;
    apply_text_color(m.s());
    EXPECT_EQ(m.s().terminal.panel.text_color, c.expected);
    EXPECT_EQ(m.s().screen.gfx.getcolor(), c.expected);
  }
}

TEST(EditSetting, RowWithoutFieldOnlyClearsTheMessage) {
  MenuRig m;
  m.open(&Messages::exposure_menu);
  show_message(m.s().terminal, "words");
  edit_setting(m.s(), m.s().terminal.menu.first_item_row);  // "Make exposure" has no field
  const Station& s = m.s();
  EXPECT_TRUE(testing::box_blank(
      s, testing::cell_box(s, s.terminal.panel.panel_left, s.terminal.panel.message_top, 15)));
  EXPECT_EQ(s.settings.exposure_time, 10);
}

}  // namespace
}  // namespace ccd

namespace ccd {
namespace {

// Redrawing a value must not touch the line below it: the value there (Stretch's OFF
// under Adjust's field) keeps every pixel, in both display modes.
TEST(EditSetting, RedrawnFieldLeavesTheLineBelowAlone) {
  for (Adapter adapter : {Adapter::ega, Adapter::vga}) {
    testing::MenuRig m(adapter);
    m.open(&Messages::exposure_menu);
    const ValueField below = *m.field_of(7);
    const Station& s = m.s();
    const testing::PixelBox box = testing::cell_box(s, below.column, below.row, 3);
    const std::string before = testing::snapshot(s, box);
    m.edit(6);
    EXPECT_EQ(s.settings.adjust_mode, adjust_flat);
    EXPECT_EQ(testing::snapshot(s, box), before) << static_cast<int>(adapter);
  }
}

}  // namespace
}  // namespace ccd
