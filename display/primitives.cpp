// Small drawing routines shared by the menus, the analysis tools, the autoguider and
// the stretch: a filled box, XOR cursors in plot coordinates, a colour swap, the two
// bar plots of the shared plot buffer, the up marker and the level wedge.
#include "display/primitives.h"

#include "app/station.h"
#include "display/render.h"

namespace ccd {

namespace {

constexpr int bar_color = 11;   // light cyan
constexpr int tick_color = 14;  // yellow
constexpr int solid_fill = 1;

// Screen position of plot position (a, b): the 256-colour picture is transposed.
struct ScreenPoint {
  int x = 0, y = 0;
};

ScreenPoint screen_of(const DisplayState& d, int a, int b) {
  if (d.mode256) return {b, a};
  return {a * d.x_scale, b * d.y_scale};
}

// A bar's length: the 256-colour plots are drawn at half height.
int bar_length(const Station& s, int i) {
  const int16_t h = s.analyse.plot_buffer[static_cast<size_t>(i)];
  return s.display.mode256 ? (h >> 1) : h;
}

void redraw_if_overdrawn(Station& s) {
  if (s.view.image_overdrawn) redraw_frame(s, s.active_frame());
}

void plot_cell(Station& s, int a, int b, int16_t level) {
  if (s.display.plot_cell)
    s.display.plot_cell(s, static_cast<int16_t>(a), static_cast<int16_t>(b), level);
}

}  // namespace

void fill_box(Station& s, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t color) {
  const int remembered = s.gfx.getcolor();
  s.gfx.setcolor(color);
  s.gfx.setfillstyle(solid_fill, color);
  const int points[10] = {x1, y1, x2, y1, x2, y2, x1, y2, x1, y1};
  s.gfx.fillpoly(5, points);
  s.gfx.setcolor(remembered);
}

void xor_image_rect(Station& s, int16_t a, int16_t b, int16_t da, int16_t db) {
  const int remembered = s.gfx.getcolor();
  s.gfx.setcolor(s.display.cursor_color);
  s.gfx.setwritemode(write_xor);
  const ScreenPoint p1 = screen_of(s.display, a, b);
  const ScreenPoint p2 = screen_of(s.display, a + da, b + db);
  const int points[10] = {p1.x, p1.y, p2.x, p1.y, p2.x, p2.y, p1.x, p2.y, p1.x, p1.y};
  s.gfx.drawpoly(5, points);
  s.gfx.setcolor(remembered);
  s.gfx.setwritemode(write_copy);
}

void xor_arrow(Station& s, int16_t a, int16_t b) {
  s.gfx.setwritemode(write_xor);
  s.gfx.setlinestyle(0, 0, 1);
  const int remembered = s.gfx.getcolor();
  s.gfx.setcolor(s.display.cursor_color);
  const ScreenPoint tip = screen_of(s.display, a, b);
  s.gfx.line(tip.x, tip.y, tip.x + 10, tip.y);
  s.gfx.line(tip.x, tip.y, tip.x + 5, tip.y - 3);
  s.gfx.line(tip.x, tip.y, tip.x + 5, tip.y + 3);
  s.gfx.setcolor(remembered);
  s.gfx.setwritemode(write_copy);
}

void recolor_box(Station& s, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t from,
                 int16_t to) {
  // The right column and the bottom row are not touched.
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x)
      if (s.gfx.getpixel(x, y) == from) s.gfx.putpixel(x, y, to);
}

void plot_columns(Station& s, int16_t n, int16_t w) {
  redraw_if_overdrawn(s);
  const int remembered = s.gfx.getcolor();
  const int baseline = s.display.plot_baseline;
  s.gfx.setcolor(bar_color);
  for (int i = 0; i < n; ++i) {
    const int h = bar_length(s, i);
    for (int j = 0; j < w; ++j) s.gfx.line(i * w + j, baseline, i * w + j, baseline - h);
  }
  // Ticks under every bar position and one past the last, tall at every 16th.
  s.gfx.setcolor(tick_color);
  for (int i = 0; i <= n; ++i) {
    const int t = i % 16 == 0 ? 8 : 1;
    for (int j = 0; j < w; ++j) s.gfx.line(i * w + j, baseline, i * w + j, baseline - t);
  }
  s.view.image_overdrawn = 1;
  s.gfx.setcolor(remembered);
}

void plot_rows(Station& s, int16_t n, int16_t w) {
  redraw_if_overdrawn(s);
  const int remembered = s.gfx.getcolor();
  s.gfx.setcolor(bar_color);
  for (int i = 0; i < n; ++i) {
    const int h = bar_length(s, i);
    for (int j = 0; j < w; ++j) s.gfx.line(0, i * w + j, h, i * w + j);
  }
  s.view.image_overdrawn = 1;
  s.gfx.setcolor(remembered);
}

void mark_up_arrow(Station& s, int16_t x, int16_t y, int16_t color) {
  s.gfx.putpixel(x, y, color);
  s.gfx.putpixel(x, y + 1, color);
  s.gfx.putpixel(x + 1, y + 1, color);
  s.gfx.putpixel(x - 1, y + 1, color);
  s.gfx.putpixel(x - 2, y + 2, color);
  s.gfx.putpixel(x + 2, y + 2, color);
}

void draw_wedge(Station& s) {
  const DisplayState& d = s.display;
  const bool wide = d.mode256 != 0;
  // 16-colour: positions 2..128 at plot (s - 2, 155 + k); 256-colour: positions
  // 0..128 at plot (baseline + 5 + k, s), under the histogram bins either way.
  const int first = wide ? 0 : 2;
  const int16_t border_level = wide ? 32 : 7;
  const int inside_divisor = wide ? d.level_divisor : d.level_divisor - 4;
  auto cell = [&](int position, int row, int16_t level) {
    if (wide)
      plot_cell(s, d.plot_baseline + 5 + row, position, level);
    else
      plot_cell(s, position - 2, 155 + row, level);
  };
  for (int position = first; position <= 128; ++position) {
    const bool border = position == first || position >= 127;
    const auto inside = static_cast<int16_t>(32 * (position + 1) / inside_divisor);
    for (int row = 0; row <= 8; ++row) cell(position, row, border ? border_level : inside);
    cell(position, 0, border_level);
    cell(position, 8, border_level);
  }
}

}  // namespace ccd
