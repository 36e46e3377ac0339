// The one text cursor of the station, the character drawing, the message box and the
// status words. The cursor moves in a grid of character cells and wraps inside the
// menu panel: a line end returns to panel_left, and the panel's right edge
// (panel_home + 15) starts a new row.
#include "ui/text.h"

#include <cstdio>

#include "app/station.h"
#include "display/primitives.h"
#include "ui/keys.h"

namespace ccd {

namespace {

constexpr int backspace_code = 8;
constexpr int line_end_code = 10;
constexpr int16_t message_rows = 7;

int16_t wrap_column(const Station& s) {
  return static_cast<int16_t>(s.panel.panel_home + s.panel.panel_width);
}

void move_cursor_back(Station& s) {
  TextCursor& c = s.cursor;
  if (c.text_column > s.panel.panel_left) {
    set_text_cursor(s, static_cast<int16_t>(c.text_column - 1), c.text_row);
  } else {
    // Backspace at the line start goes to the last column of the row above.
    set_text_cursor(s, static_cast<int16_t>(s.panel.panel_left + s.panel.panel_width - 1),
                    static_cast<int16_t>(c.text_row - 1));
  }
}

void erase_cursor_cell(Station& s) {
  const TextCursor& c = s.cursor;
  fill_cells(s, c.text_column, c.text_row, static_cast<int16_t>(c.text_column + 1),
             static_cast<int16_t>(c.text_row + 1), s.panel.background_color);
}

void draw_character(Station& s, int code) {
  const char glyph = static_cast<char>(code);
  s.gfx.outtextxy(s.cursor.pixel_x, s.cursor.pixel_y, std::string_view(&glyph, 1));
}

// The message text at the top of the box, without telling the transcript.
void write_message(Station& s, std::string_view text) {
  clear_message(s);
  set_text_cursor(s, s.panel.panel_left, s.panel.message_top);
  put_text(s, text);
}

// The bar of the line editors' cursor: the bottom 9 pixel rows of the cell.
void recolor_input_cursor(Station& s, int16_t from, int16_t to) {
  const TextCursor& c = s.cursor;
  const int16_t w = s.display.char_width;
  const int16_t h = s.display.char_height;
  recolor_box(s, c.pixel_x, static_cast<int16_t>(c.pixel_y + h - 9),
              static_cast<int16_t>(c.pixel_x + w - 1), static_cast<int16_t>(c.pixel_y + h - 1),
              from, to);
}

}  // namespace

void set_text_cursor(Station& s, int16_t column, int16_t row) {
  TextCursor& c = s.cursor;
  c.text_column = column;
  c.text_row = row;
  c.pixel_x = static_cast<int16_t>(column * s.display.char_width);
  c.pixel_y = static_cast<int16_t>(row * s.display.char_height);
}

void put_text_char(Station& s, int code) {
  TextCursor& c = s.cursor;
  switch (code) {
    case backspace_code: move_cursor_back(s); break;
    case line_end_code:
      set_text_cursor(s, s.panel.panel_left, static_cast<int16_t>(c.text_row + 1));
      break;
    case erase_cell_code:
      erase_cursor_cell(s);
      set_text_cursor(s, static_cast<int16_t>(c.text_column + 1), c.text_row);
      break;
    default:
      draw_character(s, code);
      set_text_cursor(s, static_cast<int16_t>(c.text_column + 1), c.text_row);
      break;
  }
  if (c.text_column >= wrap_column(s))
    set_text_cursor(s, s.panel.panel_left, static_cast<int16_t>(c.text_row + 1));
}

void put_text(Station& s, std::string_view text) {
  for (char ch : text) {
    if (ch == '\0') break;  // the text ends at its zero byte
    put_text_char(s, static_cast<unsigned char>(ch));
  }
}

void fill_cells(Station& s, int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                int16_t color) {
  const int16_t w = s.display.char_width;
  const int16_t h = s.display.char_height;
  fill_box(s, static_cast<int16_t>(column1 * w), static_cast<int16_t>(row1 * h),
           static_cast<int16_t>(column2 * w), static_cast<int16_t>(row2 * h + 2), color);
}

void show_input_cursor(Station& s) {
  recolor_input_cursor(s, s.panel.background_color, s.panel.input_cursor_color);
}

void hide_input_cursor(Station& s) {
  recolor_input_cursor(s, s.panel.input_cursor_color, s.panel.background_color);
}

void clear_message(Station& s) {
  const Panel& p = s.panel;
  fill_cells(s, p.panel_left, p.message_top, static_cast<int16_t>(p.panel_left + p.panel_width),
             static_cast<int16_t>(p.message_top + message_rows), p.background_color);
}

void show_message(Station& s, std::string_view text) {
  s.platform.transcript.record("message", text);
  write_message(s, text);
}

void show_alert(Station& s, std::string_view text) {
  s.platform.transcript.record("alert", text);
  write_message(s, text);
  beep_alert(s);
  // The key that dismisses the alert is left in the buffer for whoever reads next.
  s.platform.keyboard.wait_until_key_waiting();
  clear_message(s);
}

void show_exposing(Station& s) { show_message(s, s.text.exposing); }
void show_processing(Station& s) { show_message(s, s.text.processing); }
void show_ready(Station& s) { show_message(s, s.text.ready); }
void show_updating(Station& s) { show_message(s, s.text.updating); }

void show_countdown(Station& s, int32_t seconds) {
  char number[16];
  std::snprintf(number, sizeof number, countdown_format, static_cast<long>(seconds));
  const Panel& p = s.panel;
  const int16_t row = static_cast<int16_t>(p.message_top + 1);
  set_text_cursor(s, p.panel_left, row);
  fill_cells(s, p.panel_left, row, static_cast<int16_t>(p.panel_left + p.panel_width),
             static_cast<int16_t>(row + 1), p.background_color);
  put_text(s, number);
}

}  // namespace ccd
