// Placeholder kernel: enough to run; replaced by the real implementation.
#include "platform/graphics.h"

#include <algorithm>
#include <cstdlib>

namespace ccd {

Graphics::Graphics(Adapter adapter) : adapter_(adapter) {}

void Graphics::set_mode(bool mode256) {
  width_ = mode256 ? 320 : 640;
  height_ = mode256 ? 200 : 350;
  max_color_ = mode256 ? 255 : 15;
  pixels_.assign(static_cast<size_t>(width_) * height_, 0);
  ++generation_;
}

void Graphics::initgraph(int driver, int mode, std::string_view) {
  bool use256 = driver == driver_detect && adapter_ == Adapter::vga;
  (void)mode;
  set_mode(use256);
  on_ = true;
}
void Graphics::restorecrtmode() {}
void Graphics::closegraph() { on_ = false; }
void Graphics::setbkcolor(int color) { bk_color_ = color; }
void Graphics::cleardevice() { std::fill(pixels_.begin(), pixels_.end(), 0); ++generation_; }
void Graphics::setcolor(int color) { color_ = color; }
void Graphics::setwritemode(int mode) { write_mode_ = mode; }
void Graphics::setlinestyle(int, unsigned, int) {}
void Graphics::setfillstyle(int pattern, int color) { fill_pattern_ = pattern; fill_color_ = color; }
void Graphics::plot(int x, int y, int color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  auto& p = pixels_[static_cast<size_t>(y) * width_ + x];
  p = static_cast<uint8_t>(write_mode_ ? (p ^ color) : color);
  ++generation_;
}
void Graphics::fillpoly(int n, const int* points) {
  int x1 = points[0], x2 = points[0], y1 = points[1], y2 = points[1];
  for (int i = 1; i < n; ++i) {
    x1 = std::min(x1, points[2 * i]); x2 = std::max(x2, points[2 * i]);
    y1 = std::min(y1, points[2 * i + 1]); y2 = std::max(y2, points[2 * i + 1]);
  }
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (x >= 0 && y >= 0 && x < width_ && y < height_)
        pixels_[static_cast<size_t>(y) * width_ + x] = static_cast<uint8_t>(fill_color_);
  ++generation_;
}
void Graphics::drawpoly(int n, const int* points) {
  for (int i = 0; i + 1 < n; ++i) line(points[2 * i], points[2 * i + 1], points[2 * i + 2], points[2 * i + 3]);
}
void Graphics::line(int x1, int y1, int x2, int y2) {
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1), sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    plot(x1, y1, color_);
    if (x1 == x2 && y1 == y2) break;
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x1 += sx; }
    if (e2 <= dx) { err += dx; y1 += sy; }
  }
}
void Graphics::putpixel(int x, int y, int color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = static_cast<uint8_t>(color);
  ++generation_;
}
int Graphics::getpixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}
void Graphics::setrgbpalette(int index, int r, int g, int b) {
  palette_[static_cast<size_t>(index & 255)] = {uint8_t(r & 63), uint8_t(g & 63), uint8_t(b & 63)};
  ++generation_;
}
void Graphics::settextjustify(int h, int v) { text_h_ = h; text_v_ = v; }
void Graphics::settextstyle(int font, int, int size) { text_font_ = font; text_size_ = size; }
void Graphics::setusercharsize(int, int, int, int) {}
int Graphics::textwidth(std::string_view text) const { return static_cast<int>(text.size()) * (text_size_ >= 5 ? 8 : 7); }
int Graphics::textheight(std::string_view) const { return text_size_ >= 5 ? 10 : 6; }
void Graphics::outtextxy(int, int, std::string_view) {}
void Graphics::put_pixel_direct(int x, int y, int color) { putpixel(x, y, color & 15); }
void Graphics::console_goto(int column, int row) { console_column_ = column; console_row_ = row; }
void Graphics::console_write(std::string_view) {}
int Graphics::console_columns() const { return mode256() ? 40 : 80; }
int Graphics::console_rows() const { return 25; }

}  // namespace ccd
