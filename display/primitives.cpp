// Placeholder bodies; replaced by the real implementation.
#include "display/primitives.h"

#include "app/station.h"

namespace ccd {

void fill_box(Station& s, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t color) {
  int remembered = s.gfx.getcolor();
  s.gfx.setcolor(color);
  s.gfx.setfillstyle(1, color);
  const int points[10] = {x1, y1, x2, y1, x2, y2, x1, y2, x1, y1};
  s.gfx.fillpoly(5, points);
  s.gfx.setcolor(remembered);
}
void xor_image_rect(Station& /*s*/, int16_t /*a*/, int16_t /*b*/, int16_t /*da*/, int16_t /*db*/) {}
void xor_arrow(Station& /*s*/, int16_t /*a*/, int16_t /*b*/) {}
void recolor_box(Station& s, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t from,
                 int16_t to) {
  // The right column and the bottom row are not touched.
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x)
      if (s.gfx.getpixel(x, y) == from) s.gfx.putpixel(x, y, to);
}
void plot_columns(Station& /*s*/, int16_t /*n*/, int16_t /*w*/) {}
void plot_rows(Station& /*s*/, int16_t /*n*/, int16_t /*w*/) {}
void mark_up_arrow(Station& /*s*/, int16_t /*x*/, int16_t /*y*/, int16_t /*color*/) {}
void draw_wedge(Station& /*s*/) {}

}  // namespace ccd
