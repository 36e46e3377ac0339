// The setting table and the editors that show and change the 23 settings.
//
// Each setting is a plain field of Settings; the table holds its prompt, kind and
// limits, and the value is reached by setting number. Editing prompts in the message
// box, checks the input against the table and redraws the menu's value field.
#include "app/setting_table.h"

#include <cstdio>
#include <limits>

#include "app/station.h"
#include "display/primitives.h"
#include "platform/keyboard.h"
#include "ui/keys.h"
#include "ui/text.h"

namespace ccd {

namespace {

constexpr int16_t setting_count = 23;
constexpr int16_t zoom_window_setting = 13;
constexpr int16_t image_path_setting = 18;
constexpr int16_t path_entry_limit = 40;
constexpr size_t time_entry_limit = 9;
// read_time's answer for an entry that does not read as a number; below every
// minimum, so it is rejected as input error.
constexpr int32_t time_unreadable = -2;
constexpr uint8_t color_red = 1;
constexpr uint8_t intensity_low = 0;

struct EntrySpec {
  SettingKind kind;
  int16_t first_name;
  int16_t minimum;
  int16_t maximum;
};

// By setting number (entry 0 unused). Time settings share the common maximum
// time_setting_maximum; choices give their number of choices as maximum.
constexpr EntrySpec entry_specs[setting_count + 1] = {
    {SettingKind::integer, 0, 0, 0},    // unused
    {SettingKind::integer, 0, 1, 6},    // 01 active_frame
    {SettingKind::choice, 0, 0, 2},     // 02 cooler
    {SettingKind::time, 0, 1, 0},       // 03 flat_exposure
    {SettingKind::time, 0, 1, 0},       // 04 therm_exposure
    {SettingKind::time, 0, 1, 0},       // 05 exposure_time
    {SettingKind::choice, 2, 0, 3},     // 06 adjust_mode
    {SettingKind::choice, 0, 0, 2},     // 07 auto_stretch
    {SettingKind::time, 0, 1, 0},       // 08 focus_time
    {SettingKind::integer, 0, 1, 3},    // 09 window_size
    {SettingKind::integer, 0, 1, 6},    // 10 dest_frame
    {SettingKind::integer, 0, 1, 6},    // 11 source_frame
    {SettingKind::choice, 0, 0, 2},     // 12 clipping
    {SettingKind::integer, 0, 0, 9},    // 13 zoom_window
    {SettingKind::integer, 0, 1, 99},   // 14 square_size
    {SettingKind::integer, 0, 1, 2},    // 15 guide_mode
    {SettingKind::choice, 8, 0, 2},     // 16 text_color
    {SettingKind::choice, 5, 0, 3},     // 17 text_intensity
    {SettingKind::path, 0, 0, 0},       // 18 image_path
    {SettingKind::integer, 0, 0, 6},    // 19 false_color
    {SettingKind::integer, 0, 0, 4},    // 20 focus_scale
    {SettingKind::integer, 0, 0, 127},  // 21 focus_offset
    {SettingKind::integer, 0, 2, 20},   // 22 guide_factor
    {SettingKind::choice, 0, 0, 2},     // 23 antibloom
};

bool valid_setting(int16_t setting) { return setting >= 1 && setting <= setting_count; }

int8_t* integer_value(Settings& v, int16_t setting) {
  switch (setting) {
    case 1: return &v.active_frame;
    case 9: return &v.window_size;
    case 10: return &v.dest_frame;
    case 11: return &v.source_frame;
    case 13: return &v.zoom_window;
    case 14: return &v.square_size;
    case 15: return &v.guide_mode;
    case 19: return &v.false_color;
    case 20: return &v.focus_scale;
    case 21: return &v.focus_offset;
    case 22: return &v.guide_factor;
    default: return nullptr;
  }
}

uint8_t* choice_value(Settings& v, int16_t setting) {
  switch (setting) {
    case 2: return &v.cooler;
    case 6: return &v.adjust_mode;
    case 7: return &v.auto_stretch;
    case 12: return &v.clipping;
    case 16: return &v.text_color;
    case 17: return &v.text_intensity;
    case 23: return &v.antibloom;
    default: return nullptr;
  }
}

int32_t* time_value(Settings& v, int16_t setting) {
  switch (setting) {
    case 3: return &v.flat_exposure;
    case 4: return &v.therm_exposure;
    case 5: return &v.exposure_time;
    case 8: return &v.focus_time;
    default: return nullptr;
  }
}

std::string* path_value(Settings& v, int16_t setting) {
  return setting == image_path_setting ? &v.image_path : nullptr;
}

std::string_view label_of(const SettingEntry& entry) {
  return entry.label ? std::string_view(entry.label) : std::string_view();
}

// What a line editor got: the characters typed, or Esc.
struct LineEntry {
  enum class End { finished, escaped } end = End::finished;
  std::string typed;
};

using AcceptFn = bool (*)(int code);

bool accept_digit(int code) { return code >= '0' && code <= '9'; }
bool accept_time_char(int code) { return accept_digit(code) || code == '.'; }
bool accept_printable(int code) { return code >= 32 && code <= 126; }

// Backspace erases the last cell typed and leaves the cursor on it.
void erase_last_typed(Station& s, std::string& typed) {
  if (typed.empty()) return;
  put_text_char(s, 8);
  put_text_char(s, erase_cell_code);
  put_text_char(s, 8);
  typed.pop_back();
}

// The loop the three line editors share: the input cursor marks the cell at the text
// cursor while a key is awaited; accepted characters are echoed up to the limit.
LineEntry run_line_editor(Station& s, AcceptFn accept, size_t limit) {
  LineEntry entry;
  for (;;) {
    show_input_cursor(s);
    const int code = wait_key(s);
    hide_input_cursor(s);
    if (code == key::esc) {
      entry.end = LineEntry::End::escaped;
      return entry;
    }
    if (code == key::enter) return entry;
    if (code == key::backspace || code == key::left) {
      erase_last_typed(s, entry.typed);
    } else if (accept(code) && entry.typed.size() < limit) {
      entry.typed.push_back(static_cast<char>(code));
      put_text_char(s, code);
    }
  }
}

// The typed characters read as "%lf" would, times 100, truncated toward zero. An entry
// too large for 32 bits comes back as the largest value, which no limit accepts.
int32_t hundredths_of(const std::string& typed) {
  double seconds = 0.0;
  if (std::sscanf(typed.c_str(), "%lf", &seconds) != 1) return time_unreadable;
  const double hundredths = seconds * 100.0;
  if (hundredths >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(hundredths);
}

enum class EditOutcome { unchanged, stored, rejected };

// The value field on a row of the panel; the one added last when several share it.
const ValueField* field_on_row(const Station& s, int16_t row) {
  for (int16_t i = static_cast<int16_t>(s.menu.value_field_count - 1); i >= 0; --i) {
    const ValueField& field = s.menu.value_fields[static_cast<size_t>(i)];
    if (field.row == row) return &field;
  }
  return nullptr;
}

void prompt_with_question(Station& s, const SettingEntry& entry) {
  show_message(s, label_of(entry));
  put_text(s, question_suffix);
}

int16_t digits_for(int16_t maximum) {
  if (maximum < 10) return 1;
  if (maximum < 100) return 2;
  return 3;
}

EditOutcome edit_integer(Station& s, int16_t setting, const SettingEntry& entry) {
  prompt_with_question(s, entry);
  const int16_t number = read_number(s, digits_for(entry.maximum));
  if (number == -1) return EditOutcome::unchanged;
  if (number > entry.maximum || number < entry.minimum) return EditOutcome::rejected;
  if (int8_t* value = integer_value(s.settings, setting)) *value = static_cast<int8_t>(number);
  return EditOutcome::stored;
}

// Choices cycle with each Enter; there is no prompt.
EditOutcome edit_choice(Station& s, int16_t setting, const SettingEntry& entry) {
  uint8_t* value = choice_value(s.settings, setting);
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
  std::string* value = path_value(s.settings, setting);
  if (read_text(s, typed, path_entry_limit) != 0 && value) {
    *value = typed;  // an empty entry empties the path
    outcome = EditOutcome::stored;
  }
  if (setting == image_path_setting) add_path_separator(s);
  return outcome;
}

// The time prompt is the label alone on its row; the message box is not cleared again.
EditOutcome edit_time(Station& s, int16_t setting, const SettingEntry& entry) {
  put_text(s, label_of(entry));
  put_text(s, "\n");
  const int32_t hundredths = read_time(s);
  if (hundredths == -1) return EditOutcome::unchanged;
  if (hundredths > time_setting_maximum || hundredths < entry.minimum) return EditOutcome::rejected;
  if (int32_t* value = time_value(s.settings, setting)) *value = hundredths;
  return EditOutcome::stored;
}

EditOutcome edit_by_kind(Station& s, int16_t setting) {
  const SettingEntry& entry = s.setting_table[static_cast<size_t>(setting)];
  switch (entry.kind) {
    case SettingKind::integer: return edit_integer(s, setting, entry);
    case SettingKind::choice: return edit_choice(s, setting, entry);
    case SettingKind::path: return edit_path(s, setting, entry);
    case SettingKind::time: return edit_time(s, setting, entry);
  }
  return EditOutcome::unchanged;
}

// The last row that holds a character of a value of this length drawn at the field,
// following the cursor's wrap at the panel's right edge.
int16_t last_row_of_value(const Station& s, const ValueField& field, size_t length) {
  int16_t column = field.column;
  int16_t row = field.row;
  int16_t last = field.row;
  const int16_t wrap = static_cast<int16_t>(s.panel.panel_home + s.panel.panel_width);
  for (size_t i = 0; i < length; ++i) {
    last = row;
    if (++column >= wrap) {
      column = s.panel.panel_left;
      ++row;
    }
  }
  return last;
}

// Clears the field to the panel's right edge, and the further rows a long path used.
// The clearing ends at the bottom of the field's last row: cells cleared with their
// usual three-pixel overhang would cut the tops off the value on the line below.
void clear_value_field(Station& s, const ValueField& field, int16_t last_row) {
  const int16_t w = s.display.char_width;
  const int16_t h = s.display.char_height;
  const auto right = static_cast<int16_t>((s.panel.panel_left + s.panel.panel_width + 1) * w);
  const int16_t background = s.panel.background_color;
  const auto bottom = [h](int16_t row) { return static_cast<int16_t>((row + 1) * h - 1); };
  fill_box(s, static_cast<int16_t>(field.column * w), static_cast<int16_t>(field.row * h), right,
           bottom(field.row), background);
  if (last_row > field.row)
    fill_box(s, static_cast<int16_t>(s.panel.panel_left * w),
             static_cast<int16_t>((field.row + 1) * h), right, bottom(last_row), background);
}

size_t value_length(Station& s, int16_t setting) {
  const std::string* path = path_value(s.settings, setting);
  return path ? path->size() : 0;
}

}  // namespace

void build_setting_table(Station& s) {
  for (int16_t n = 1; n <= setting_count; ++n) {
    const EntrySpec& spec = entry_specs[n];
    SettingEntry& entry = s.setting_table[static_cast<size_t>(n)];
    entry.label = s.text.setting_labels[static_cast<size_t>(n)];
    entry.kind = spec.kind;
    entry.first_name = spec.first_name;
    entry.minimum = spec.minimum;
    entry.maximum = spec.maximum;
  }
  // Only the zoom-window prompt depends on the mode: the 16-colour one carries a map
  // of the nine window positions.
  s.setting_table[zoom_window_setting].label =
      s.display.mode256 ? s.text.zoom_label_256 : s.text.zoom_label_16;
}

void show_time_value(Station& s, int32_t hundredths) {
  char text[32];
  std::snprintf(text, sizeof text, time_format, static_cast<double>(hundredths) / 100.0);
  put_text(s, text);
}

void show_setting_value(Station& s, int16_t setting) {
  if (!valid_setting(setting) || setting == zoom_window_setting) return;
  const SettingEntry& entry = s.setting_table[static_cast<size_t>(setting)];
  char text[16];
  switch (entry.kind) {
    case SettingKind::integer:
      if (const int8_t* value = integer_value(s.settings, setting)) {
        std::snprintf(text, sizeof text, integer_format, static_cast<int>(*value));
        put_text(s, text);
      }
      break;
    case SettingKind::choice:
      if (const uint8_t* value = choice_value(s.settings, setting)) {
        const size_t name = static_cast<size_t>(entry.first_name) + *value;
        if (name < s.text.value_names.size()) put_text(s, s.text.value_names[name]);
      }
      break;
    case SettingKind::time:
      if (const int32_t* value = time_value(s.settings, setting)) show_time_value(s, *value);
      break;
    case SettingKind::path:
      if (const std::string* value = path_value(s.settings, setting)) put_text(s, *value);
      break;
  }
}

void add_path_separator(Station& s) {
  std::string& path = s.settings.image_path;
  if (path.empty()) return;
  const char last = path.back();
  // A path typed with the old separator, or ending in a blank, is left as it is.
  if (last == '/' || last == '\\' || last == ' ') return;
  path.push_back('/');
}

void apply_text_color(Station& s) {
  int16_t color = 7;
  if (s.settings.text_color == color_red)
    color = s.settings.text_intensity == intensity_low ? 4 : 12;
  s.panel.text_color = color;
  s.gfx.setcolor(color);
}

void edit_setting(Station& s, int16_t row) {
  clear_message(s);
  const ValueField* found = field_on_row(s, row);
  if (!found || !valid_setting(found->setting)) return;
  const ValueField field = *found;
  const int16_t old_last_row = last_row_of_value(s, field, value_length(s, field.setting));
  set_text_cursor(s, s.panel.panel_left, s.panel.message_top);
  const EditOutcome outcome = edit_by_kind(s, field.setting);
  set_text_cursor(s, field.column, field.row);
  clear_value_field(s, field, old_last_row);
  show_setting_value(s, field.setting);
  if (outcome == EditOutcome::rejected)
    show_message(s, s.text.input_error);
  else
    clear_message(s);
}

int16_t read_number(Station& s, int16_t digits) {
  const LineEntry entry =
      run_line_editor(s, accept_digit, static_cast<size_t>(digits > 0 ? digits : 0));
  if (entry.end == LineEntry::End::escaped) return -1;
  int16_t number = 0;
  for (char digit : entry.typed) number = static_cast<int16_t>(number * 10 + (digit - '0'));
  return number;
}

int32_t read_time(Station& s) {
  const LineEntry entry = run_line_editor(s, accept_time_char, time_entry_limit);
  if (entry.end == LineEntry::End::escaped) return -1;
  return hundredths_of(entry.typed);
}

int16_t read_text(Station& s, std::string& text, int16_t maximum) {
  const LineEntry entry =
      run_line_editor(s, accept_printable, static_cast<size_t>(maximum > 0 ? maximum : 0));
  if (entry.end == LineEntry::End::escaped) return 0;
  text = entry.typed;
  return static_cast<int16_t>(text.size() + 1);
}

}  // namespace ccd
