#pragma once
// Text cursor, menu panel and menu state.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ccd {

struct TextCursor {
  int16_t text_column = 0;
  int16_t text_row = 0;
  int16_t pixel_x = 0;  // text_column * char_width
  int16_t pixel_y = 0;  // text_row * char_height
};

struct Panel {
  int16_t panel_home = 0;
  int16_t panel_left = 0;
  int16_t panel_width = 15;
  int16_t submenu_top = 10;
  int16_t message_top = 24;
  int16_t background_color = 0;
  int16_t highlight_color = 12;
  int16_t input_cursor_color = 12;
  int16_t text_color = 7;  // the colour apply_text_color stored
};

struct ValueField {
  int16_t setting = 0;
  int16_t column = 0;
  int16_t row = 0;
};

struct MenuState {
  int16_t first_item_row = 0;
  int16_t last_item_row = 0;
  int16_t current_item_row = 0;
  static constexpr size_t value_field_capacity = 14;
  std::array<ValueField, value_field_capacity> value_fields{};
  int16_t value_field_count = 0;
  // Reading position of next_menu_char.
  std::string_view reading;
  size_t reading_position = 0;
};

}  // namespace ccd
