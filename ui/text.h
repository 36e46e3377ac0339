#pragma once
// The text cursor and character drawing, the message box and status words.

#include <cstdint>
#include <string_view>

namespace ccd {

struct Station;

inline constexpr int erase_cell_code = 24;

void set_text_cursor(Station& s, int16_t column, int16_t row);
void put_text_char(Station& s, int code);
void put_text(Station& s, std::string_view text);
void fill_cells(Station& s, int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                int16_t color);
void show_input_cursor(Station& s);
void hide_input_cursor(Station& s);

void clear_message(Station& s);
void show_message(Station& s, std::string_view text);
void show_alert(Station& s, std::string_view text);
void show_exposing(Station& s);
void show_processing(Station& s);
void show_ready(Station& s);
void show_updating(Station& s);
void show_countdown(Station& s, int32_t seconds);

}  // namespace ccd

namespace ccd {
// Standard output of the station while graphics is on: console text drawn over the
// screen at the console cursor, and listed in the transcript.
void console_print(Station& s, std::string_view text);
// The same with no row drawn wider than the columns (the transcript keeps the text as
// given): for output that must stay inside the image area. A longer row is cut there,
// or wrapped onto the next rows.
enum class RowOverflow { cut, wrap };
void console_print_clipped(Station& s, std::string_view text, size_t columns,
                           RowOverflow overflow = RowOverflow::cut);
}  // namespace ccd
