#pragma once
// The graphics kernel the station draws with: an indexed 8-bit framebuffer with a
// 256-entry palette of 6-bit RGB, offering the operations of the PC graphics library
// the station was written against (same names, same effects), plus the console text
// that the PC's standard output drew over a graphics screen.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ccd {

// Which display adapter the machine pretends to have. Automatic detection gives the
// 256-colour 320 x 200 mode on a VGA and the 16-colour 640 x 350 mode on an EGA.
enum class Adapter { vga, ega };

struct Rgb6 {
  uint8_t r = 0, g = 0, b = 0;  // each 0..63
  bool operator==(const Rgb6&) const = default;
};

// Driver numbers as the station passes them to initgraph.
inline constexpr int driver_detect = 0;
inline constexpr int driver_ega = 3;
inline constexpr int mode_ega_640x350 = 1;

class Graphics {
 public:
  explicit Graphics(Adapter adapter = Adapter::vga);

  // Starts (or restarts) graphics. driver_detect picks by adapter; driver_ega with
  // mode_ega_640x350 forces the 16-colour mode. The driver directory is accepted for
  // the caller's sake; both drivers are built in, so it is never read.
  void initgraph(int driver, int mode, std::string_view driver_directory);
  void restorecrtmode();
  void closegraph();
  bool graphics_on() const { return on_; }

  int getmaxx() const { return width_ - 1; }
  int getmaxy() const { return height_ - 1; }
  int getmaxcolor() const { return max_color_; }

  void setbkcolor(int color);
  void cleardevice();
  void setcolor(int color);
  int getcolor() const { return color_; }
  void setwritemode(int mode);  // 0 copy, 1 XOR of colour indices
  void setlinestyle(int style, unsigned pattern, int thickness);
  void setfillstyle(int pattern, int color);
  // points: n (x, y) pairs. fillpoly fills the polygon including its edges.
  void fillpoly(int n, const int* points);
  void drawpoly(int n, const int* points);
  void line(int x1, int y1, int x2, int y2);
  void putpixel(int x, int y, int color);
  int getpixel(int x, int y) const;
  void setrgbpalette(int index, int r, int g, int b);

  // Stroked text (font 2, the small stroked font, at sizes 4 and 5).
  void settextjustify(int horizontal, int vertical);
  void settextstyle(int font, int direction, int size);
  void setusercharsize(int multx, int divx, int multy, int divy);
  int textwidth(std::string_view text) const;
  int textheight(std::string_view text) const;
  void outtextxy(int x, int y, std::string_view text);

  // Direct framebuffer write with the effect of the planar adapter write: the pixel
  // takes the colour's low four bits, whatever the write mode.
  void put_pixel_direct(int x, int y, int color);

  // Console text over graphics, as the PC's standard output drew it: a ROM-style
  // bitmap font in a grid of 80 x 25 cells of 8 x 14 (16-colour) or 40 x 25 cells of
  // 8 x 8 (256-colour). Columns and rows count from 1, as gotoxy does.
  void console_goto(int column, int row);
  void console_write(std::string_view text);  // '\n' goes to column 1 of the next row
  int console_columns() const;
  int console_rows() const;

  // What a screenshot or a window shows.
  int width() const { return width_; }
  int height() const { return height_; }
  const uint8_t* pixels() const { return pixels_.data(); }
  const std::array<Rgb6, 256>& palette() const { return palette_; }
  bool mode256() const { return max_color_ > 16; }
  Adapter adapter() const { return adapter_; }
  // Grows on every change of pixels or palette, so a window knows when to repaint.
  uint64_t generation() const { return generation_; }

 private:
  void set_mode(bool mode256);
  void plot(int x, int y, int color);  // honours the write mode, clips

  Adapter adapter_;
  bool on_ = false;
  int width_ = 640, height_ = 350, max_color_ = 15;
  std::vector<uint8_t> pixels_ = std::vector<uint8_t>(640 * 350, 0);
  std::array<Rgb6, 256> palette_{};
  int color_ = 15, bk_color_ = 0, write_mode_ = 0, fill_color_ = 15, fill_pattern_ = 1;
  int text_h_ = 0, text_v_ = 2, text_font_ = 2, text_size_ = 5;
  int console_column_ = 1, console_row_ = 1;
  uint64_t generation_ = 0;
};

}  // namespace ccd
