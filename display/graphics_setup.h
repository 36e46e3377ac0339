#pragma once
// Graphics start-up in one of the two display modes, the per-mode geometry, the image
// palette (grey or false colour) and the text style.

#include <cstdint>

namespace ccd {

struct Station;

void start_graphics(Station& s);
void start_graphics_ega(Station& s);
int16_t detect_vga256(Station& s);
void init_display_geometry(Station& s);
void load_grey_palette(Station& s);
void apply_false_color(Station& s);
void set_text_font(Station& s, int16_t font, int16_t size);
void init_text_style(Station& s);

}  // namespace ccd
