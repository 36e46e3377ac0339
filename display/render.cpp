// Drawing a frame on the screen: the walk over the frame's values in memory order,
// the two cell plotters (3 x 2 dither cells in 16-colour operation, one palette pixel
// in 256-colour operation), the two screen-pixel writers and the image-overdrawn
// protocol that lets plots be drawn over the picture and taken away again.
#include "display/render.h"

#include <algorithm>

#include "display/primitives.h"

namespace ccd {

// Colours 0 black, 8 dark grey, 7 light grey, 15 white, one cell per level 0..18.
const std::array<std::array<uint8_t, 6>, 19> dither_cells{{
    {0, 0, 0, 0, 0, 0},       {0, 8, 0, 0, 0, 0},     {0, 8, 0, 8, 0, 0},
    {0, 8, 0, 8, 0, 8},       {0, 8, 0, 8, 8, 8},     {8, 8, 0, 8, 8, 8},
    {8, 8, 8, 8, 8, 8},       {8, 8, 8, 8, 7, 8},     {7, 8, 8, 8, 7, 8},
    {7, 8, 7, 8, 7, 8},       {7, 7, 7, 8, 7, 8},     {7, 7, 7, 7, 7, 8},
    {7, 7, 7, 7, 7, 7},       {7, 7, 7, 7, 15, 7},    {15, 7, 7, 7, 15, 7},
    {15, 7, 15, 7, 15, 7},    {15, 15, 15, 7, 15, 7}, {15, 15, 15, 15, 15, 7},
    {15, 15, 15, 15, 15, 15},
}};

namespace {

constexpr int top_dither_level = 18;
constexpr int image_palette_first = 192;
// The last of the 64 palette entries that carry the image: a level past it (a flat
// frame's value above 4095) is drawn there, not in colour 256, which is black.
constexpr int top_palette_level = 63;
constexpr uint16_t full_scale = 4095;

// The order in which the frame's values reach the screen: the first plot coordinate
// normally runs 164 down to 0 and the second 191 down to 0, as the values lie in
// memory; a flip makes that coordinate run upwards instead.
struct WalkOrder {
  bool a_rising = false;
  bool b_rising = false;
  bool negate = false;
};

// A level below black is drawn black, one above the top level at the top level.
int clamp_level(int level, int top) {
  if (level < 0) return 0;
  return std::min(level, top);
}

int16_t level_of(const DisplayState& d, uint16_t value) {
  return static_cast<int16_t>(value / static_cast<uint16_t>(d.level_divisor));
}

// Calls visit(a, b, value) for every value of the frame in memory order.
template <typename Visit>
void walk_frame(const Frame& frame, WalkOrder order, Visit&& visit) {
  const uint16_t* value = frame.data();
  for (int i = 0; i < frame_x_size; ++i) {
    const auto a = static_cast<int16_t>(order.a_rising ? i : frame_x_size - 1 - i);
    for (int j = 0; j < frame_y_size; ++j, ++value) {
      const auto b = static_cast<int16_t>(order.b_rising ? j : frame_y_size - 1 - j);
      const uint16_t v = order.negate ? negative_of(*value) : *value;
      visit(a, b, v);
    }
  }
}

// Clamped display level of every 12-bit value, built without a division per value.
struct LevelTable {
  std::array<uint8_t, 4096> level{};
  int top = 0;
  uint16_t divisor = 1;

  LevelTable(const DisplayState& d, int top_level)
      : top(std::min(d.display_levels, top_level)),
        divisor(static_cast<uint16_t>(d.level_divisor)) {
    int current = 0;
    uint16_t remainder = 0;
    for (auto& entry : level) {
      entry = static_cast<uint8_t>(clamp_level(current, top));
      if (++remainder == divisor) {
        remainder = 0;
        ++current;
      }
    }
  }
  int operator()(uint16_t v) const {
    if (v < level.size()) return level[v];
    return clamp_level(v / divisor, top);
  }
};

bool clipped(const DisplayState& d, int16_t a, int16_t b) {
  return static_cast<uint16_t>(a) > static_cast<uint16_t>(d.cell_max_x) ||
         static_cast<uint16_t>(b) > static_cast<uint16_t>(d.cell_max_y);
}

// 16-colour operation with the planar writer, every column of the picture drawn: the
// cells are laid out in screen rows first and each row then goes to the screen in one
// run of direct writes, with the same result as writing the cells pixel by pixel.
bool rows_at_once(const DisplayState& d) {
  return d.cell_max_x >= frame_x_size - 1 && d.cell_max_y >= 0;
}

void render_dither(Screen& screen, const Frame& frame, WalkOrder order) {
  DisplayState& d = screen.display;
  const LevelTable levels(d, top_dither_level);
  constexpr int row_width = 3 * frame_x_size;
  const int last_b = std::min<int>(d.cell_max_y, frame_y_size - 1);
  d.frame_rows.resize(static_cast<size_t>(row_width) * 2 * frame_y_size);
  uint8_t* rows = d.frame_rows.data();
  walk_frame(frame, order, [&](int16_t a, int16_t b, uint16_t v) {
    if (b > last_b) return;
    const auto& c = dither_cells[static_cast<size_t>(levels(v))];
    uint8_t* lower = rows + (2 * b + 1) * row_width + 3 * a;
    uint8_t* upper = lower - row_width;
    lower[2] = c[0];
    lower[1] = c[1];
    lower[0] = c[2];
    upper[2] = c[3];
    upper[1] = c[4];
    upper[0] = c[5];
  });
  for (int y = 0; y < 2 * (last_b + 1); ++y)
    screen.gfx.put_row_direct(0, y, rows + y * row_width, row_width);
}

// 256-colour operation with the kernel's putpixel: one palette pixel per value, the
// picture transposed (screen x is the second coordinate).
void render_palette(Screen& screen, const Frame& frame, WalkOrder order) {
  const DisplayState& d = screen.display;
  const LevelTable levels(d, top_palette_level);
  Graphics& g = screen.gfx;
  walk_frame(frame, order, [&](int16_t a, int16_t b, uint16_t v) {
    if (clipped(d, a, b)) return;
    g.putpixel(b, a, image_palette_first + levels(v));
  });
}

// Any other plotter: one plot_cell call per value.
void render_generic(Screen& screen, const Frame& frame, WalkOrder order) {
  const DisplayState& d = screen.display;
  if (!d.plot_cell) return;
  walk_frame(frame, order,
             [&](int16_t a, int16_t b, uint16_t v) { d.plot_cell(screen, a, b, level_of(d, v)); });
}

void render_frame(Screen& screen, const Frame& frame, WalkOrder order) {
  const DisplayState& d = screen.display;
  if (d.plot_cell == plot_cell_dither && d.put_screen_pixel == put_pixel_planar && rows_at_once(d))
    render_dither(screen, frame, order);
  else if (d.plot_cell == plot_cell_palette && d.put_screen_pixel == put_pixel_bgi)
    render_palette(screen, frame, order);
  else
    render_generic(screen, frame, order);
}

void put_screen_pixel(Screen& screen, int x, int y, int color) {
  if (screen.display.put_screen_pixel) screen.display.put_screen_pixel(screen, x, y, color);
}

}  // namespace

void draw_frame(Screen& screen, const Frame& frame) {
  if (screen.view.image_overdrawn) clear_image_area(screen);
  screen.view = ViewState{};
  render_frame(screen, frame, WalkOrder{});
}

void redraw_frame(Screen& screen, const Frame& frame) {
  if (screen.view.image_overdrawn) clear_image_area(screen);
  // The band under the 256-colour picture, where the plots and the wedge stand.
  if (screen.display.mode256) fill_box(screen, 0, 165, 192, screen.display.screen_max_y, 0);
  screen.view.image_overdrawn = 0;
  const ViewState& v = screen.view;
  render_frame(screen, frame,
               WalkOrder{v.y_axis_flipped != 0, v.x_axis_flipped != 0, v.negated != 0});
}

uint16_t negative_of(uint16_t v) {
  return static_cast<uint16_t>(full_scale - std::min(v, full_scale));
}

void clear_image_area(Screen& screen) {
  fill_box(screen, 0, 0, screen.display.image_area_right, screen.display.screen_max_y + 1, 0);
}

void plot_cell_dither(Screen& screen, int16_t a, int16_t b, int16_t level) {
  const DisplayState& d = screen.display;
  if (clipped(d, a, b)) return;
  const int top = std::min(d.display_levels, top_dither_level);
  const auto& c = dither_cells[static_cast<size_t>(clamp_level(level, top))];
  const int x = 3 * a;
  const int y = 2 * b;
  // Row 2b + 1 right to left, then row 2b right to left.
  put_screen_pixel(screen, x + 2, y + 1, c[0]);
  put_screen_pixel(screen, x + 1, y + 1, c[1]);
  put_screen_pixel(screen, x, y + 1, c[2]);
  put_screen_pixel(screen, x + 2, y, c[3]);
  put_screen_pixel(screen, x + 1, y, c[4]);
  put_screen_pixel(screen, x, y, c[5]);
}

void plot_cell_palette(Screen& screen, int16_t a, int16_t b, int16_t level) {
  const DisplayState& d = screen.display;
  if (clipped(d, a, b)) return;
  const int top = std::min(d.display_levels, top_palette_level);
  put_screen_pixel(screen, b, a, image_palette_first + clamp_level(level, top));
}

void put_pixel_planar(Screen& screen, int x, int y, int color) {
  // The planar write clears the pixel's bit in all four planes, then sets it in the
  // planes the colour's low four bits select: the pixel takes those four bits.
  screen.gfx.put_pixel_direct(x, y, color);
}

void put_pixel_bgi(Screen& screen, int x, int y, int color) { screen.gfx.putpixel(x, y, color); }

}  // namespace ccd
