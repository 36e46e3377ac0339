// The setting table and the editors that show and change the 23 settings.
//
// Each setting is one row: its kind, limits and the member of Settings that holds its
// value; the message set adds the prompt. Editing prompts in the message box, checks
// the input against the row and redraws the menu's value field.
#include "app/setting_table.h"

#include <cstdio>

#include "app/station.h"
#include "display/primitives.h"
#include "ui/line_editor.h"
#include "ui/text.h"

namespace ccd {

namespace {

constexpr int16_t zoom_window_setting = 13;
constexpr int16_t image_path_setting = 18;
constexpr int16_t path_entry_limit = 40;
constexpr uint8_t color_red = 1;
constexpr uint8_t intensity_low = 0;

// The row makers keep a setting's kind and the type of its member together.
constexpr SettingEntry integer_row(int8_t Settings::*member, int16_t minimum, int16_t maximum) {
  return {nullptr, SettingKind::integer, 0, minimum, maximum, member};
}
// A choice cycles through `count` names starting at value name first_name.
constexpr SettingEntry choice_row(uint8_t Settings::*member, int16_t first_name, int16_t count) {
  return {nullptr, SettingKind::choice, first_name, 0, count, member};
}
// Times share the common maximum time_setting_maximum.
constexpr SettingEntry time_row(int32_t Settings::*member) {
  return {nullptr, SettingKind::time, 0, 1, 0, member};
}
constexpr SettingEntry path_row(std::string Settings::*member) {
  return {nullptr, SettingKind::path, 0, 0, 0, member};
}

// By setting number (entry 0 unused).
constexpr std::array<SettingEntry, setting_count + 1> setting_rows = {
    SettingEntry{},
    integer_row(&Settings::active_frame, 1, 6),    // 01
    choice_row(&Settings::cooler, 0, 2),           // 02 OFF/ON
    time_row(&Settings::flat_exposure),            // 03
    time_row(&Settings::therm_exposure),           // 04
    time_row(&Settings::exposure_time),            // 05
    choice_row(&Settings::adjust_mode, 2, 3),      // 06 NONE/FLAT/THERM
    choice_row(&Settings::auto_stretch, 0, 2),     // 07 OFF/ON
    time_row(&Settings::focus_time),               // 08
    integer_row(&Settings::window_size, 1, 3),     // 09
    integer_row(&Settings::dest_frame, 1, 6),      // 10
    integer_row(&Settings::source_frame, 1, 6),    // 11
    choice_row(&Settings::clipping, 0, 2),         // 12 OFF/ON
    integer_row(&Settings::zoom_window, 0, 9),     // 13
    integer_row(&Settings::square_size, 1, 99),    // 14
    integer_row(&Settings::guide_mode, 1, 2),      // 15
    choice_row(&Settings::text_color, 8, 2),       // 16 WHITE/RED
    choice_row(&Settings::text_intensity, 5, 3),   // 17 LOW/MED/HIGH
    path_row(&Settings::image_path),               // 18
    integer_row(&Settings::false_color, 0, 6),     // 19
    integer_row(&Settings::focus_scale, 0, 4),     // 20
    integer_row(&Settings::focus_offset, 0, 127),  // 21
    integer_row(&Settings::guide_factor, 2, 20),   // 22
    choice_row(&Settings::antibloom, 0, 2),        // 23 OFF/ON
};

// A count raised without its row would leave a last row that names no member.
static_assert(!std::holds_alternative<std::monostate>(setting_rows.back().member),
              "every setting up to setting_count needs its row");

bool valid_setting(int16_t setting) { return setting >= 1 && setting <= setting_count; }

// The setting's value of type T in the settings, or null when its member is of
// another type.
template <typename T>
T* value_of(Settings& settings, const SettingEntry& entry) {
  const auto* member = std::get_if<T Settings::*>(&entry.member);
  return member ? &(settings.**member) : nullptr;
}

std::string_view label_of(const SettingEntry& entry) {
  return entry.label ? std::string_view(entry.label) : std::string_view();
}

enum class EditOutcome { unchanged, stored, rejected };

// The value field on a row of the panel; the one added last when several share it.
const ValueField* field_on_row(const Station& s, int row) {
  const MenuState& menu = s.terminal.menu;
  for (int i = menu.value_field_count - 1; i >= 0; --i) {
    const ValueField& field = menu.value_fields[static_cast<size_t>(i)];
    if (field.row == row) return &field;
  }
  return nullptr;
}

void prompt_with_question(Station& s, const SettingEntry& entry) {
  show_message(s.terminal, label_of(entry));
  put_text(s.terminal, question_suffix);
}

int16_t digits_for(int16_t maximum) {
  if (maximum < 10) return 1;
  if (maximum < 100) return 2;
  return 3;
}

EditOutcome edit_integer(Station& s, const SettingEntry& entry) {
  prompt_with_question(s, entry);
  const int16_t number = read_number(s.terminal, digits_for(entry.maximum));
  if (number == -1) return EditOutcome::unchanged;
  if (number > entry.maximum || number < entry.minimum) return EditOutcome::rejected;
  if (int8_t* value = value_of<int8_t>(s.settings, entry)) *value = static_cast<int8_t>(number);
  return EditOutcome::stored;
}

// Choices cycle with each Enter; there is no prompt.
EditOutcome edit_choice(Station& s, const SettingEntry& entry) {
  uint8_t* value = value_of<uint8_t>(s.settings, entry);
  if (!value) return EditOutcome::unchanged;
  uint8_t next = static_cast<uint8_t>(*value + 1);
  if (next >= entry.maximum) next = 0;
  *value = next;
  return EditOutcome::stored;
}

EditOutcome edit_path(Station& s, int16_t setting, const SettingEntry& entry) {
  prompt_with_question(s, entry);
  std::string typed;
  EditOutcome outcome = EditOutcome::unchanged;
  std::string* value = value_of<std::string>(s.settings, entry);
  if (read_text(s.terminal, typed, path_entry_limit) != 0 && value) {
    *value = typed;  // an empty entry empties the path
    outcome = EditOutcome::stored;
  }
  if (setting == image_path_setting) add_path_separator(s);
  return outcome;
}

// The time prompt is the label alone on its row; the message box is not cleared again.
EditOutcome edit_time(Station& s, const SettingEntry& entry) {
  put_text(s.terminal, label_of(entry));
  put_text(s.terminal, "\n");
  const int32_t hundredths = read_time(s.terminal);
  if (hundredths == -1) return EditOutcome::unchanged;
  if (hundredths > time_setting_maximum || hundredths < entry.minimum) return EditOutcome::rejected;
  if (int32_t* value = value_of<int32_t>(s.settings, entry)) *value = hundredths;
  return EditOutcome::stored;
}

EditOutcome edit_by_kind(Station& s, int16_t setting) {
  const SettingEntry& entry = s.setting_table[static_cast<size_t>(setting)];
  switch (entry.kind) {
    case SettingKind::integer: return edit_integer(s, entry);
    case SettingKind::choice: return edit_choice(s, entry);
    case SettingKind::path: return edit_path(s, setting, entry);
    case SettingKind::time: return edit_time(s, entry);
  }
  return EditOutcome::unchanged;
}

// The last row that holds a character of a value of this length drawn at the field,
// following the cursor's wrap at the panel's right edge.
int last_row_of_value(const Station& s, const ValueField& field, size_t length) {
  const Panel& panel = s.terminal.panel;
  int column = field.column;
  int row = field.row;
  int last = field.row;
  const int wrap = panel.panel_home + panel.panel_width;
  for (size_t i = 0; i < length; ++i) {
    last = row;
    if (++column >= wrap) {
      column = panel.panel_left;
      ++row;
    }
  }
  return last;
}

// Clears the field to the panel's right edge, and the further rows a long path used.
// The clearing ends at the bottom of the field's last row: cells cleared with their
// usual three-pixel overhang would cut the tops off the value on the line below.
void clear_value_field(Station& s, const ValueField& field, int last_row) {
  const int w = s.screen.display.char_width;
  const int h = s.screen.display.char_height;
  const Panel& panel = s.terminal.panel;
  const int right = (panel.panel_left + panel.panel_width + 1) * w;
  const int background = panel.background_color;
  const auto bottom = [h](int row) { return (row + 1) * h - 1; };
  fill_box(s.screen, field.column * w, field.row * h, right, bottom(field.row), background);
  if (last_row > field.row)
    fill_box(s.screen, panel.panel_left * w, (field.row + 1) * h, right, bottom(last_row),
             background);
}

size_t value_length(Station& s, int16_t setting) {
  const std::string* path =
      value_of<std::string>(s.settings, s.setting_table[static_cast<size_t>(setting)]);
  return path ? path->size() : 0;
}

void show_integer(Station& s, const SettingEntry& entry) {
  const int8_t* value = value_of<int8_t>(s.settings, entry);
  if (!value) return;
  char text[16];
  std::snprintf(text, sizeof text, integer_format, static_cast<int>(*value));
  put_text(s.terminal, text);
}

void show_choice(Station& s, const SettingEntry& entry) {
  const uint8_t* value = value_of<uint8_t>(s.settings, entry);
  if (!value) return;
  const size_t name = static_cast<size_t>(entry.first_name) + *value;
  if (name < s.text.value_names.size()) put_text(s.terminal, s.text.value_names[name]);
}

}  // namespace

void build_setting_table(Station& s) {
  for (int16_t n = 1; n <= setting_count; ++n) {
    SettingEntry& entry = s.setting_table[static_cast<size_t>(n)];
    entry = setting_rows[static_cast<size_t>(n)];
    entry.label = s.text.setting_labels[static_cast<size_t>(n)];
  }
  // Only the zoom-window prompt depends on the mode: the 16-colour one carries a map
  // of the nine window positions.
  s.setting_table[zoom_window_setting].label =
      s.screen.display.mode256 ? s.text.zoom_label_256 : s.text.zoom_label_16;
}

void show_time_value(Station& s, int32_t hundredths) {
  char text[32];
  std::snprintf(text, sizeof text, time_format, static_cast<double>(hundredths) / 100.0);
  put_text(s.terminal, text);
}

void show_setting_value(Station& s, int16_t setting) {
  if (!valid_setting(setting) || setting == zoom_window_setting) return;
  const SettingEntry& entry = s.setting_table[static_cast<size_t>(setting)];
  switch (entry.kind) {
    case SettingKind::integer: show_integer(s, entry); break;
    case SettingKind::choice: show_choice(s, entry); break;
    case SettingKind::time:
      if (const int32_t* value = value_of<int32_t>(s.settings, entry)) show_time_value(s, *value);
      break;
    case SettingKind::path:
      if (const std::string* value = value_of<std::string>(s.settings, entry))
        put_text(s.terminal, *value);
      break;
  }
}

void add_path_separator(Station& s) {
  std::string& path = s.settings.image_path;
  if (path.empty()) return;
  const char last = path.back();
  // A path that already ends in a separator (either slash), or in a blank, is left as
  // it is.
  if (last == '/' || last == '\\' || last == ' ') return;
  path.push_back('/');
}

void apply_text_color(Station& s) {
  int color = 7;
  if (s.settings.text_color == color_red)
    color = s.settings.text_intensity == intensity_low ? 4 : 12;
  s.terminal.panel.text_color = color;
  s.screen.gfx.setcolor(color);
}

void edit_setting(Station& s, int row) {
  clear_message(s.terminal);
  const ValueField* found = field_on_row(s, row);
  if (!found || !valid_setting(found->setting)) return;
  const ValueField field = *found;
  const int old_last_row = last_row_of_value(s, field, value_length(s, field.setting));
  set_text_cursor(s.terminal, s.terminal.panel.panel_left, s.terminal.panel.message_top);
  const EditOutcome outcome = edit_by_kind(s, field.setting);
  set_text_cursor(s.terminal, field.column, field.row);
  clear_value_field(s, field, old_last_row);
  show_setting_value(s, field.setting);
  if (outcome == EditOutcome::rejected)
    show_message(s.terminal, s.text.input_error);
  else
    clear_message(s.terminal);
}

}  // namespace ccd
