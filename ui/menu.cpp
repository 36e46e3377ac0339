// The menu mark-up interpreter, menu navigation and the item highlight.
//
// A menu text is read one byte at a time: everything up to and including the first
// '~' is skipped, a zero byte ends it, and '&' starts an escape whose letter is taken
// without regard to case. "&c" and "&v" always consume the two bytes after the letter
// (a line end or zero byte there ends the number and is swallowed with it), which is
// how the titles end on a swallowed line end and the Portuguese "&c4" keeps its zero.
#include "ui/menu.h"

#include <cctype>

#include "app/setting_table.h"
#include "app/station.h"
#include "display/primitives.h"
#include "platform/keyboard.h"
#include "ui/keys.h"
#include "ui/text.h"

namespace ccd {

namespace {

// The two bytes after "&c" or "&v" read as a decimal number: leading digits count,
// the first non-digit ends it. Both bytes are consumed whatever they are.
int16_t read_escape_number(Station& s) {
  int16_t number = 0;
  bool in_digits = true;
  for (int i = 0; i < 2; ++i) {
    const int byte = next_menu_char(s, nullptr);
    if (in_digits && byte >= '0' && byte <= '9')
      number = static_cast<int16_t>(number * 10 + (byte - '0'));
    else
      in_digits = false;
  }
  return number;
}

// Everything up to and including the first '~'. A text without one draws nothing.
void skip_to_start(Station& s, std::string_view text) {
  int byte = next_menu_char(s, &text);
  while (byte != '~' && byte != 0) byte = next_menu_char(s, nullptr);
  if (byte == 0) s.menu.reading_position = s.menu.reading.size();
}

void draw_ordinary_byte(Station& s, int byte) {
  put_text_char(s, byte);
  // The original loop looked at the keyboard once per drawn byte; the answer is unused.
  (void)key_waiting(s);
}

void interpret_escape(Station& s) {
  const int letter = std::tolower(next_menu_char(s, nullptr));
  switch (letter) {
    case '&': draw_ordinary_byte(s, '&'); break;
    case 'c': s.gfx.setcolor(read_escape_number(s)); break;
    case 'v': {
      const int16_t setting = read_escape_number(s);
      add_value_field(s, setting);
      show_setting_value(s, setting);
      break;
    }
    case 't': s.menu.first_item_row = s.cursor.text_row; break;
    case 'b': s.menu.last_item_row = s.cursor.text_row; break;
    default: break;  // an unknown escape: both bytes are dropped
  }
}

// The pixel rectangle of the first two cells of a row, as recolor_box takes it.
void recolor_item(Station& s, int16_t row, int16_t from, int16_t to) {
  const int16_t w = s.display.char_width;
  const int16_t h = s.display.char_height;
  const int16_t x = static_cast<int16_t>(s.panel.panel_left * w);
  const int16_t y = static_cast<int16_t>(row * h);
  recolor_box(s, x, y, static_cast<int16_t>(x + 2 * w - 1), static_cast<int16_t>(y + h - 1), from,
              to);
}

}  // namespace

int next_menu_char(Station& s, const std::string_view* restart) {
  MenuState& m = s.menu;
  if (restart) {
    m.reading = *restart;
    m.reading_position = 0;
  }
  if (m.reading_position >= m.reading.size()) return 0;
  return static_cast<unsigned char>(m.reading[m.reading_position++]);
}

void draw_menu(Station& s, std::string_view text, int16_t mode) {
  if (mode == menu_sub) {
    set_text_cursor(s, s.panel.panel_left, s.panel.submenu_top);
    clear_message(s);
  } else {
    set_text_cursor(s, s.panel.panel_left, 0);
  }
  skip_to_start(s, text);
  for (int byte = next_menu_char(s, nullptr); byte != 0; byte = next_menu_char(s, nullptr)) {
    if (byte == '&')
      interpret_escape(s);
    else
      draw_ordinary_byte(s, byte);
  }
  s.menu.current_item_row = s.menu.first_item_row;
}

int16_t select_menu_item(Station& s) {
  MenuState& m = s.menu;
  for (;;) {
    highlight_item(s, m.current_item_row);
    const int code = wait_key(s);
    unhighlight_item(s, m.current_item_row);
    switch (code) {
      case key::enter: return static_cast<int16_t>(m.current_item_row - m.first_item_row);
      case key::esc: return key::esc;
      case key::up:
        if (m.current_item_row > m.first_item_row) --m.current_item_row;
        break;
      case key::down:
        if (m.current_item_row < m.last_item_row) ++m.current_item_row;
        break;
      default: break;
    }
  }
}

void add_value_field(Station& s, int16_t setting) {
  MenuState& m = s.menu;
  // The table is bounded; a field beyond its room is not recorded (the station's own
  // menus use at most 8 of the 14 entries).
  if (m.value_field_count < 0 ||
      static_cast<size_t>(m.value_field_count) >= MenuState::value_field_capacity)
    return;
  m.value_fields[static_cast<size_t>(m.value_field_count)] = {setting, s.cursor.text_column,
                                                              s.cursor.text_row};
  ++m.value_field_count;
}

void highlight_item(Station& s, int16_t row) {
  recolor_item(s, row, s.panel.background_color, s.panel.highlight_color);
}

void unhighlight_item(Station& s, int16_t row) {
  recolor_item(s, row, s.panel.highlight_color, s.panel.background_color);
}

void clear_menu_area(Station& s) {
  const Panel& p = s.panel;
  fill_cells(s, p.panel_left, p.submenu_top, static_cast<int16_t>(p.panel_left + p.panel_width),
             p.message_top, p.background_color);
  clear_message(s);
}

}  // namespace ccd
