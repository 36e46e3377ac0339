#pragma once
// Graphics start-up in one of the two display modes, the per-mode geometry, the image
// palette (grey or false colour) and the text style.

#include <cstdint>
#include <string>

#include "display/screen.h"

namespace ccd {

void start_graphics(Screen& screen, const std::string& program_directory);
void start_graphics_ega(Screen& screen, const std::string& program_directory);
void init_display_geometry(Screen& screen);
void load_grey_palette(Screen& screen);
// The false-colour schemes (setting 19): 0 is grey, 1 to 6 colour.
inline constexpr int8_t last_false_color_scheme = 6;

// Palette entries 192..255 for false-colour scheme 0..6 (setting 19); any other
// value leaves them as they are.
void apply_false_color(Screen& screen, int8_t false_color);
void set_text_font(Screen& screen, int16_t font, int16_t size);
// The small stroked font at the mode's size, text drawn from its top-left corner.
void init_text_style(Screen& screen);

}  // namespace ccd
