#pragma once
// The menu mark-up interpreter, menu navigation and the highlight.

#include <cstdint>
#include <string_view>

namespace ccd {

struct Station;

inline constexpr int16_t menu_top_level = 1;
inline constexpr int16_t menu_sub = 2;

void draw_menu(Station& s, std::string_view text, int16_t mode);
int16_t select_menu_item(Station& s);
// Restart at text (when not null) and return the next byte; 0 past the end.
int next_menu_char(Station& s, const std::string_view* restart);
void add_value_field(Station& s, int16_t setting);
void highlight_item(Station& s, int16_t row);
void unhighlight_item(Station& s, int16_t row);
void clear_menu_area(Station& s);

}  // namespace ccd
