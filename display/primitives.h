#pragma once
// Small drawing routines shared by menus, tools, the autoguider and the stretch.

#include <cstdint>

namespace ccd {

struct Station;

void fill_box(Station& s, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t color);
void xor_image_rect(Station& s, int16_t a, int16_t b, int16_t da, int16_t db);
void xor_arrow(Station& s, int16_t a, int16_t b);
void recolor_box(Station& s, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t from,
                 int16_t to);
void plot_columns(Station& s, int16_t n, int16_t w);
void plot_rows(Station& s, int16_t n, int16_t w);
void mark_up_arrow(Station& s, int16_t x, int16_t y, int16_t color);
void draw_wedge(Station& s);

}  // namespace ccd
