// The graphics kernel over an indexed framebuffer: mode set-up and default palettes,
// lines and polygons, stroked text from the embedded Hershey font, console text from
// the embedded bitmap fonts.
#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/fonts/font_data.h"
#include "platform/fonts/small_glyphs.h"

namespace ccd {

namespace {

// The sixteen colours of the EGA (and of the first sixteen VGA DAC entries), 6-bit RGB:
// black, blue, green, cyan, red, magenta, brown, light grey, then their bright forms.
constexpr std::array<Rgb6, 16> standard_colors = {{{0, 0, 0},
                                                   {0, 0, 42},
                                                   {0, 42, 0},
                                                   {0, 42, 42},
                                                   {42, 0, 0},
                                                   {42, 0, 42},
                                                   {42, 21, 0},
                                                   {42, 42, 42},
                                                   {21, 21, 21},
                                                   {21, 21, 63},
                                                   {21, 63, 21},
                                                   {21, 63, 63},
                                                   {63, 21, 21},
                                                   {63, 21, 63},
                                                   {63, 63, 21},
                                                   {63, 63, 63}}};

// The grey ramp of VGA entries 16..31.
constexpr std::array<uint8_t, 16> vga_greys = {0,  5,  8,  11, 14, 17, 20, 24,
                                               28, 32, 36, 40, 45, 50, 56, 63};

// VGA entries 32..247: nine rings of 24 hues (blue, magenta, red, yellow, green, cyan
// and back), three intensities by three saturations. Each ring is given by its five
// component levels, from the lowest (the ring's floor) to the highest (its peak).
constexpr std::array<std::array<uint8_t, 5>, 9> vga_hue_rings = {{{0, 16, 31, 47, 63},
                                                                  {31, 39, 47, 55, 63},
                                                                  {45, 49, 54, 58, 63},
                                                                  {0, 7, 14, 21, 28},
                                                                  {14, 17, 21, 24, 28},
                                                                  {20, 22, 24, 26, 28},
                                                                  {0, 4, 8, 12, 16},
                                                                  {8, 10, 12, 14, 16},
                                                                  {11, 12, 13, 15, 16}}};

// One component of hue step h (0..23) of a ring: which of the five levels it takes.
// Red rises over steps 0..4, stays high to 12, falls over 12..16; green and blue are
// the same curve turned by 8 and 16 steps.
uint8_t ring_component(const std::array<uint8_t, 5>& levels, int h) {
  h = ((h % 24) + 24) % 24;
  int level = h <= 4 ? h : h <= 12 ? 4 : h <= 16 ? 16 - h : 0;
  return levels[static_cast<size_t>(level)];
}

Rgb6 ring_color(const std::array<uint8_t, 5>& levels, int h) {
  return {ring_component(levels, h), ring_component(levels, h - 8), ring_component(levels, h + 8)};
}

// A line's stroke pattern: bit 15 first, one bit per pixel along the line.
constexpr std::array<uint16_t, 4> line_patterns = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};

}  // namespace

std::array<Rgb6, 256> ega_default_palette() {
  std::array<Rgb6, 256> palette{};
  std::copy(standard_colors.begin(), standard_colors.end(), palette.begin());
  return palette;
}

std::array<Rgb6, 256> vga_default_palette() {
  std::array<Rgb6, 256> palette = ega_default_palette();
  for (size_t i = 0; i < vga_greys.size(); ++i) {
    palette[16 + i] = {vga_greys[i], vga_greys[i], vga_greys[i]};
  }
  for (size_t ring = 0; ring < vga_hue_rings.size(); ++ring) {
    for (int h = 0; h < 24; ++h) {
      palette[32 + ring * 24 + static_cast<size_t>(h)] = ring_color(vga_hue_rings[ring], h);
    }
  }
  return palette;  // 248..255 stay black
}

Graphics::Graphics(Adapter adapter) : adapter_(adapter) { palette_ = ega_default_palette(); }

// ---------------------------------------------------------------------------------
// Modes

void Graphics::set_mode(bool use256) {
  width_ = use256 ? 320 : 640;
  height_ = use256 ? 200 : 350;
  max_color_ = use256 ? 255 : 15;
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Pixel{0});
  palette_ = use256 ? vga_default_palette() : ega_default_palette();
  ++generation_;
}

void Graphics::initgraph(int driver, int /*mode*/, std::string_view /*driver_directory*/) {
  bool use256 = driver == driver_detect && adapter_ == Adapter::vga;
  set_mode(use256);
  on_ = true;
  color_ = max_color_;
  bk_color_ = 0;
  write_mode_ = write_copy;
  fill_pattern_ = 1;
  fill_color_ = max_color_;
  line_style_ = 0;
  line_pattern_ = line_patterns[0];
  text_h_ = 0;
  text_v_ = 2;
  console_column_ = 1;
  console_row_ = 1;
}

void Graphics::restorecrtmode() {}  // the last screen stays in the framebuffer

void Graphics::closegraph() { on_ = false; }

void Graphics::setbkcolor(int color) {
  bk_color_ = color;
  if (mode256()) return;
  palette_[0] = standard_colors[static_cast<size_t>(color & 15)];
  ++generation_;
}

void Graphics::cleardevice() {
  std::fill(pixels_.begin(), pixels_.end(), Pixel{0});
  ++generation_;
}

void Graphics::setcolor(int color) { color_ = color & max_color_; }

void Graphics::setwritemode(int mode) { write_mode_ = mode == write_xor ? write_xor : write_copy; }

void Graphics::setlinestyle(int style, unsigned pattern, int /*thickness*/) {
  line_style_ = style;
  if (style >= 0 && style < static_cast<int>(line_patterns.size())) {
    line_pattern_ = line_patterns[static_cast<size_t>(style)];
  } else {
    line_pattern_ = static_cast<uint16_t>(pattern);
  }
}

void Graphics::setfillstyle(int pattern, int color) {
  fill_pattern_ = pattern;
  fill_color_ = color & max_color_;
}

void Graphics::setrgbpalette(int index, int r, int g, int b) {
  if (index < 0 || index > 255) return;
  palette_[static_cast<size_t>(index)] = {
      static_cast<uint8_t>(r & 63), static_cast<uint8_t>(g & 63), static_cast<uint8_t>(b & 63)};
  ++generation_;
}

// ---------------------------------------------------------------------------------
// Lines and polygons

void Graphics::plot(int x, int y, int color) { plot_with(x, y, {color, write_mode_, 0xFFFF}); }

void Graphics::plot_with(int x, int y, const Pen& pen) {
  if (!on_screen(x, y)) return;
  Pixel& pixel = pixels_[index_of(x, y)];
  auto value = static_cast<uint8_t>(pen.color & max_color_);
  pixel =
      static_cast<Pixel>(pen.write_mode == write_xor ? static_cast<uint8_t>(pixel) ^ value : value);
  ++generation_;
}

namespace {

// Bresenham's walk from (x1, y1) to (x2, y2), both ends included: visit(x, y, step,
// last) for each pixel, step counting from 0.
template <typename Visit>
void walk_line(int x1, int y1, int x2, int y2, Visit visit) {
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (unsigned step = 0;; ++step) {
    const bool last = x1 == x2 && y1 == y2;
    visit(x1, y1, step, last);
    if (last) return;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

// Cuts the segment to the rectangle [lo, hi] in both axes (Liang-Barsky). Used only for
// coordinates so far outside the screen that stepping along them would take long.
bool clip_segment(double& x1, double& y1, double& x2, double& y2, double lo, double hi_x,
                  double hi_y) {
  double t0 = 0, t1 = 1, dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - lo, hi_x - x1, y1 - lo, hi_y - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    if (p[i] > 0) t1 = std::min(t1, t);
  }
  if (t0 > t1) return false;
  double sx = x1, sy = y1;
  x1 = sx + t0 * dx;
  y1 = sy + t0 * dy;
  x2 = sx + t1 * dx;
  y2 = sy + t1 * dy;
  return true;
}

constexpr int far_coordinate = 1 << 15;

bool is_far(int v) { return v < -far_coordinate || v > far_coordinate; }

}  // namespace

// The line from (x1, y1) to (x2, y2) in the pen's colour, write mode and line pattern.
// skip_first / skip_last leave out an end pixel that another segment of the same figure
// has already changed (so XOR figures keep their corners).
void Graphics::plot_line(int x1, int y1, int x2, int y2, bool skip_first, bool skip_last,
                         const Pen& pen) {
  if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0) || (x1 >= width_ && x2 >= width_) ||
      (y1 >= height_ && y2 >= height_)) {
    return;  // wholly off one side of the screen
  }
  if (is_far(x1) || is_far(y1) || is_far(x2) || is_far(y2)) {
    double ax = x1, ay = y1, bx = x2, by = y2;
    if (!clip_segment(ax, ay, bx, by, -1.0, width_, height_)) return;
    x1 = static_cast<int>(std::lround(ax));
    y1 = static_cast<int>(std::lround(ay));
    x2 = static_cast<int>(std::lround(bx));
    y2 = static_cast<int>(std::lround(by));
  }
  walk_line(x1, y1, x2, y2, [&](int x, int y, unsigned step, bool last) {
    const bool skipped = (step == 0 && skip_first) || (last && skip_last);
    if (!skipped && (pen.pattern & (0x8000u >> (step & 15)))) plot_with(x, y, pen);
  });
}

void Graphics::line(int x1, int y1, int x2, int y2) {
  plot_line(x1, y1, x2, y2, false, false, current_pen());
}

void Graphics::drawpoly(int n, const int* points) {
  if (n < 1 || points == nullptr) return;
  if (n == 1) {
    plot_line(points[0], points[1], points[0], points[1], false, false, current_pen());
    return;
  }
  bool closed = n > 2 && points[0] == points[2 * n - 2] && points[1] == points[2 * n - 1];
  for (int i = 0; i + 1 < n; ++i) {
    bool skip_last = closed && i + 2 == n;
    plot_line(points[2 * i], points[2 * i + 1], points[2 * i + 2], points[2 * i + 3], i > 0,
              skip_last, current_pen());
  }
}

void Graphics::fill_span(int y, int x1, int x2, uint8_t color) {
  if (y < 0 || y >= height_) return;
  if (x1 > x2) std::swap(x1, x2);
  x1 = std::max(x1, 0);
  x2 = std::min(x2, width_ - 1);
  if (x1 > x2) return;
  uint8_t* row = raw_pixels() + index_of(0, y);
  std::fill(row + x1, row + x2 + 1, color);
}

// The polygon's outline in the fill colour, copied whatever the write mode, so that the
// fill includes its edges exactly where line would draw them.
void Graphics::fill_edges(int n, const int* points, uint8_t color) {
  const Pen fill_pen{color, write_copy, 0xFFFF};
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    plot_line(points[2 * i], points[2 * i + 1], points[2 * j], points[2 * j + 1], false, false,
              fill_pen);
  }
}

// Scan-line fill: on each row, the crossings of the edges (each edge counted on the
// rows from its upper end up to, not including, its lower end) bound the inside spans.
void Graphics::fillpoly(int n, const int* points) {
  if (n < 1 || points == nullptr) return;
  uint8_t color = static_cast<uint8_t>(fill_pattern_ == 0 ? 0 : fill_color_ & max_color_);
  int y_low = points[1], y_high = points[1];
  for (int i = 1; i < n; ++i) {
    y_low = std::min(y_low, points[2 * i + 1]);
    y_high = std::max(y_high, points[2 * i + 1]);
  }
  y_low = std::max(y_low, 0);
  y_high = std::min(y_high, height_ - 1);
  std::vector<double> crossings;
  for (int y = y_low; y <= y_high; ++y) {
    crossings.clear();
    for (int i = 0; i < n; ++i) {
      int j = (i + 1) % n;
      double ax = points[2 * i], ay = points[2 * i + 1];
      double bx = points[2 * j], by = points[2 * j + 1];
      if (ay == by || y < std::min(ay, by) || y >= std::max(ay, by)) continue;
      crossings.push_back(ax + (y - ay) * (bx - ax) / (by - ay));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
      fill_span(y, static_cast<int>(std::lround(crossings[k])),
                static_cast<int>(std::lround(crossings[k + 1])), color);
    }
  }
  fill_edges(n, points, color);
  ++generation_;
}

// ---------------------------------------------------------------------------------
// Stroked text

namespace {

// The character box of each size of the stroked font, in pixels: size 4 is the font's
// normal size (hand-drawn strokes, see small_glyphs.h), size 5 the next larger one.
struct SizeBox {
  int width, height;
};
constexpr std::array<SizeBox, 11> stroked_sizes = {{{6, 6},
                                                    {4, 3},
                                                    {5, 4},
                                                    {6, 5},
                                                    {6, 6},
                                                    {8, 10},
                                                    {10, 12},
                                                    {12, 14},
                                                    {14, 16},
                                                    {16, 18},
                                                    {20, 22}}};

constexpr int max_box = 64;  // the largest character box drawn

// A character rasterised into its box: bit c of row r set when pixel (c, r) is inked.
struct GlyphMask {
  std::array<uint64_t, max_box> rows{};
  void set(int c, int r) { rows[static_cast<size_t>(r)] |= uint64_t{1} << c; }
  bool test(int c, int r) const { return (rows[static_cast<size_t>(r)] >> c) & 1; }
};

// Where the font's reference lines fall in a box of the given height: capitals from the
// top row to the baseline row, a band for descenders below it, and the lower-case
// height at three tenths of the capital height (lower-case letters then get most of the
// rows, which keeps their bowls open). Vertices between reference lines are placed
// proportionally, so each line lands on a whole pixel row at every size. A glyph with a
// dot over it (i, j) starts its stem a row lower when the dot would otherwise touch it.
struct VerticalMap {
  double cap_row = 0, x_row = 0, base_row = 0, descender_row = 0;

  VerticalMap(int height, bool dotted) {
    int descender_rows = std::max(1, (height * 2 + 5) / 10);
    base_row = height - 1 - descender_rows;
    x_row = std::round(base_row * 0.3);
    if (dotted && x_row - cap_row < 2 && x_row + 2 <= base_row) x_row += 1;
    descender_row = height - 1;
  }
  static double between(double v, double v0, double v1, double r0, double r1) {
    return r0 + (v - v0) * (r1 - r0) / (v1 - v0);
  }
  int row_of(int y) const { return static_cast<int>(std::floor(raw_row(y) + 0.5)); }
  double raw_row(int y) const {
    return y <= fonts::stroke_cap_top ? cap_row
           : y <= fonts::stroke_x_height
               ? between(y, fonts::stroke_cap_top, fonts::stroke_x_height, cap_row, x_row)
           : y <= fonts::stroke_baseline
               ? between(y, fonts::stroke_x_height, fonts::stroke_baseline, x_row, base_row)
               : between(std::min(y, fonts::stroke_descender), fonts::stroke_baseline,
                         fonts::stroke_descender, base_row, descender_row);
  }
};

// Horizontally each glyph is centred on the middle column of its box at the scale that
// makes the widest capital, W, span the box; a glyph wider than that is narrowed to fit.
// The inked width is kept odd, so that a glyph symmetric about its centre line (A, M, O,
// V, W) is drawn symmetric; offsets from the centre round away from it.
struct HorizontalMap {
  double centre_unit = 0, scale = 0;
  int centre_column = 0;

  HorizontalMap(const fonts::StrokeGlyph& glyph, int width) {
    int low = 127, high = -127;
    for (int i = 0; i < glyph.point_count; ++i) {
      const auto& p = fonts::stroke_points[glyph.first_point + i];
      if (p.x == fonts::pen_up) continue;
      low = std::min<int>(low, p.x);
      high = std::max<int>(high, p.x);
    }
    int inked = width % 2 == 1 ? width : width - 1;
    constexpr double w_ink_units = 20.0;
    scale = (inked - 1) / w_ink_units;
    if (high > low) scale = std::min(scale, (inked - 1) / static_cast<double>(high - low));
    centre_unit = low <= high ? (low + high) / 2.0 : 0.0;
    centre_column = (inked - 1) / 2;
  }
  double raw_column(int x) const { return centre_column + (x - centre_unit) * scale; }
  int column_of(int x) const {
    double offset = (x - centre_unit) * scale;
    int steps = static_cast<int>(std::floor(std::fabs(offset) + 0.5 + 1e-9));
    return centre_column + (offset < 0 ? -steps : steps);
  }
};

void mask_line(GlyphMask& mask, int x1, int y1, int x2, int y2, int width, int height) {
  walk_line(x1, y1, x2, y2, [&](int x, int y, unsigned, bool) {
    mask.set(std::clamp(x, 0, width - 1), std::clamp(y, 0, height - 1));
  });
}

// A pixel coordinate for a stroke's end, rounded towards the stroke's next vertex: at
// these sizes a hook at the end of a curve (the tips of c, s, e, 6, 9) would otherwise
// round onto the curve's far side and close it up.
int towards(double raw, double neighbour) {
  if (neighbour > raw) return static_cast<int>(std::ceil(raw - 1e-9));
  if (neighbour < raw) return static_cast<int>(std::floor(raw + 1e-9));
  return static_cast<int>(std::floor(raw + 0.5));
}

// True when the glyph has a stroke that is a dot (at most two font units across) lying
// wholly above the lower-case height.
bool has_dot_above(const fonts::StrokeGlyph& glyph) {
  const fonts::StrokePoint* points = fonts::stroke_points + glyph.first_point;
  int low_x = 127, high_x = -127, low_y = 127, high_y = -127;
  for (int i = 0; i <= glyph.point_count; ++i) {
    if (i == glyph.point_count || points[i].x == fonts::pen_up) {
      bool dot = high_x >= low_x && high_x - low_x <= 2 && high_y - low_y <= 2 &&
                 high_y < fonts::stroke_x_height;
      if (dot) return true;
      low_x = 127;
      low_y = 127;
      high_x = -127;
      high_y = -127;
      continue;
    }
    low_x = std::min<int>(low_x, points[i].x);
    high_x = std::max<int>(high_x, points[i].x);
    low_y = std::min<int>(low_y, points[i].y);
    high_y = std::max<int>(high_y, points[i].y);
  }
  return false;
}

// The hand-drawn strokes of the 6 x 6 box (see small_glyphs.h): pixel vertices joined
// by lines, '/' lifting the pen.
GlyphMask rasterise_small_glyph(unsigned char code) {
  GlyphMask mask;
  std::string_view strokes = fonts::small_glyphs[code - fonts::first_char];
  bool pen_down = false;
  int last_x = 0, last_y = 0;
  for (size_t i = 0; i < strokes.size(); ++i) {
    char ch = strokes[i];
    if (ch == '/') pen_down = false;
    if (ch < '0' || ch > '9' || i + 1 >= strokes.size()) continue;
    int x = ch - '0', y = strokes[++i] - '0';
    mask_line(mask, pen_down ? last_x : x, pen_down ? last_y : y, x, y, fonts::small_box_width,
              fonts::small_box_height);
    pen_down = true;
    last_x = x;
    last_y = y;
  }
  return mask;
}

GlyphMask rasterise_glyph(unsigned char code, int width, int height) {
  GlyphMask mask;
  if (code < fonts::first_char || code > fonts::last_char) return mask;
  if (width == fonts::small_box_width && height == fonts::small_box_height) {
    return rasterise_small_glyph(code);
  }
  const auto& glyph = fonts::stroke_glyphs[code - fonts::first_char];
  const fonts::StrokePoint* points = fonts::stroke_points + glyph.first_point;
  auto is_vertex = [&](int i) {
    return i >= 0 && i < glyph.point_count && points[i].x != fonts::pen_up;
  };
  HorizontalMap across(glyph, width);
  VerticalMap down(height, has_dot_above(glyph));
  int last_x = 0, last_y = 0;
  for (int i = 0; i < glyph.point_count; ++i) {
    if (!is_vertex(i)) continue;
    bool starts = !is_vertex(i - 1), ends = !is_vertex(i + 1);
    int x = across.column_of(points[i].x), y = down.row_of(points[i].y);
    // The end of a stroke of two or more vertices; descender tails keep their length.
    if (starts != ends && points[i].y <= fonts::stroke_baseline) {
      const auto& neighbour = points[starts ? i + 1 : i - 1];
      x = towards(across.raw_column(points[i].x), across.raw_column(neighbour.x));
      y = towards(down.raw_row(points[i].y), down.raw_row(neighbour.y));
    }
    mask_line(mask, starts ? x : last_x, starts ? y : last_y, x, y, width, height);
    last_x = x;
    last_y = y;
  }
  return mask;
}

}  // namespace

Graphics::TextBox Graphics::text_box() const {
  if (text_size_ > 0) {
    const auto& box = stroked_sizes[static_cast<size_t>(std::min(text_size_, 10))];
    return {box.width, box.height};
  }
  // Size 0: the normal size scaled by the user character size.
  const auto& normal = stroked_sizes[4];
  int div_x = user_div_x_ > 0 ? user_div_x_ : 1, div_y = user_div_y_ > 0 ? user_div_y_ : 1;
  int w = std::clamp(normal.width * std::max(user_mult_x_, 1) / div_x, 1, max_box);
  int h = std::clamp(normal.height * std::max(user_mult_y_, 1) / div_y, 1, max_box);
  return {w, h};
}

void Graphics::settextjustify(int horizontal, int vertical) {
  text_h_ = horizontal;
  text_v_ = vertical;
}

// Every font number draws with the one stroked font built in; text always runs
// horizontally.
void Graphics::settextstyle(int font, int direction, int size) {
  text_font_ = font;
  text_direction_ = direction;
  text_size_ = std::max(size, 0);
}

void Graphics::setusercharsize(int multx, int divx, int multy, int divy) {
  user_mult_x_ = multx;
  user_div_x_ = divx;
  user_mult_y_ = multy;
  user_div_y_ = divy;
}

int Graphics::textwidth(std::string_view text) const {
  return static_cast<int>(text.size()) * text_box().width;
}

int Graphics::textheight(std::string_view /*text*/) const { return text_box().height; }

void Graphics::draw_stroked_char(int x, int y, unsigned char code, TextBox box) {
  GlyphMask mask = rasterise_glyph(code, box.width, box.height);
  for (int r = 0; r < box.height; ++r) {
    if (mask.rows[static_cast<size_t>(r)] == 0) continue;
    for (int c = 0; c < box.width; ++c) {
      if (mask.test(c, r)) plot(x + c, y + r, color_);
    }
  }
}

void Graphics::outtextxy(int x, int y, std::string_view text) {
  TextBox box = text_box();
  long long left = x, top = y, total = textwidth(text);
  if (text_h_ == 1) left -= total / 2;
  if (text_h_ == 2) left -= total;
  if (text_v_ == 0) top -= box.height;
  if (text_v_ == 1) top -= box.height / 2;
  if (top + box.height <= 0 || top >= height_) return;
  for (size_t i = 0; i < text.size(); ++i) {
    long long cell_left = left + static_cast<long long>(i) * box.width;
    if (cell_left + box.width <= 0) continue;
    if (cell_left >= width_) break;
    draw_stroked_char(static_cast<int>(cell_left), static_cast<int>(top),
                      static_cast<unsigned char>(text[i]), box);
  }
}

// ---------------------------------------------------------------------------------
// Console text

namespace {

constexpr int console_cell_width = 8;
int console_cell_height(bool use256) { return use256 ? 8 : 14; }

const uint8_t* console_glyph(bool use256, unsigned char code) {
  if (code < fonts::first_char || code > fonts::last_char) code = '?';
  size_t index = static_cast<size_t>(code - fonts::first_char);
  return use256 ? fonts::console_glyphs_8x8[index] : fonts::console_glyphs_8x14[index];
}

}  // namespace

int Graphics::console_columns() const { return width_ / console_cell_width; }

int Graphics::console_rows() const { return height_ / console_cell_height(mode256()); }

void Graphics::console_goto(int column, int row) {
  console_column_ = std::clamp(column, 1, console_columns());
  console_row_ = std::clamp(row, 1, console_rows());
}

// One cell, opaque: glyph pixels in colour 15 on colour 0, as the BIOS drew text in a
// graphics mode.
void Graphics::draw_console_cell(int column, int row, unsigned char code) {
  int cell_height = console_cell_height(mode256());
  const uint8_t* glyph = console_glyph(mode256(), code);
  int x0 = (column - 1) * console_cell_width, y0 = (row - 1) * cell_height;
  for (int r = 0; r < cell_height; ++r) {
    if (!on_screen(x0, y0 + r) || !on_screen(x0 + console_cell_width - 1, y0 + r)) continue;
    uint8_t* out = raw_pixels() + index_of(x0, y0 + r);
    for (int c = 0; c < console_cell_width; ++c) out[c] = (glyph[r] & (0x80 >> c)) ? 15 : 0;
  }
  ++generation_;
}

void Graphics::console_scroll() {
  size_t band = static_cast<size_t>(console_cell_height(mode256())) * static_cast<size_t>(width_);
  std::memmove(raw_pixels(), raw_pixels() + band, pixels_.size() - band);
  std::fill(pixels_.end() - static_cast<std::ptrdiff_t>(band), pixels_.end(), Pixel{0});
  ++generation_;
}

void Graphics::console_new_line() {
  console_column_ = 1;
  if (console_row_ < console_rows()) {
    ++console_row_;
  } else {
    console_scroll();
  }
}

void Graphics::console_write(std::string_view text) {
  for (char ch : text) {
    auto code = static_cast<unsigned char>(ch);
    if (code == '\n') {
      console_new_line();
    } else if (code == '\r') {
      console_column_ = 1;
    } else if (code == '\b') {
      console_column_ = std::max(console_column_ - 1, 1);
    } else if (code == '\t') {
      do {
        draw_console_cell(console_column_, console_row_, ' ');
        ++console_column_;
      } while ((console_column_ - 1) % 8 != 0 && console_column_ <= console_columns());
      if (console_column_ > console_columns()) console_new_line();
    } else {
      draw_console_cell(console_column_, console_row_, code);
      if (++console_column_ > console_columns()) console_new_line();
    }
  }
}

}  // namespace ccd
