#pragma once
// The graphics kernel the station draws with: an indexed 8-bit framebuffer with a
// 256-entry palette of 6-bit RGB, offering the operations of the PC graphics library
// the station was written against (same names, same effects), plus the console text
// that the PC's standard output drew over a graphics screen.

#include <array>
#include <cstddef>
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

// A 6-bit palette component as the 8 bits of a screen or picture, so that 63 is 255.
constexpr uint8_t eight_bit(uint8_t six_bit) {
  return static_cast<uint8_t>((six_bit & 63) * 255 / 63);
}

// Driver numbers as the station passes them to initgraph.
inline constexpr int driver_detect = 0;
inline constexpr int driver_ega = 3;
inline constexpr int mode_ega_640x350 = 1;

// Write modes of setwritemode.
inline constexpr int write_copy = 0;
inline constexpr int write_xor = 1;

// The default palettes the adapters load when a mode is set.
std::array<Rgb6, 256> ega_default_palette();  // entries 0..15; the rest black
std::array<Rgb6, 256> vga_default_palette();  // the 256 entries of the 320 x 200 mode

class Graphics {
 public:
  explicit Graphics(Adapter adapter = Adapter::vga);

  // Starts (or restarts) graphics. driver_detect picks by adapter; driver_ega with
  // mode_ega_640x350 forces the 16-colour mode (any driver other than automatic
  // detection gets the 16-colour mode, the only other mode built in). The driver
  // directory is accepted for the caller's sake; both drivers are built in, so it is
  // never read. Resets: cleared screen, the mode's default palette, drawing and fill
  // colour getmaxcolor, solid lines and fills, copy write mode, text positioned by its
  // top-left corner, console cursor at (1, 1).
  void initgraph(int driver, int mode, std::string_view driver_directory);
  // Back to text mode. The framebuffer and palette keep the last screen, so an exit
  // screenshot still shows what the user saw.
  void restorecrtmode();
  void closegraph();
  bool graphics_on() const { return on_; }

  int getmaxx() const { return width_ - 1; }
  int getmaxy() const { return height_ - 1; }
  int getmaxcolor() const { return max_color_; }

  // In the 16-colour mode the background colour is palette entry 0, which takes the
  // default colour of the given number; the 256-colour mode only records it.
  void setbkcolor(int color);
  void cleardevice();  // every pixel to colour 0
  void setcolor(int color);
  int getcolor() const { return color_; }
  void setwritemode(int mode);  // 0 copy, 1 XOR of colour indices
  // style 0 solid, 1 dotted, 2 centre, 3 dashed, 4 the user pattern; one pixel thick.
  void setlinestyle(int style, unsigned pattern, int thickness);
  // pattern 0 fills in colour 0; every other pattern fills solid in the colour.
  void setfillstyle(int pattern, int color);
  // points: n (x, y) pairs. fillpoly fills the polygon including its edges in the fill
  // colour, whatever the write mode. drawpoly draws the n - 1 lines between
  // consecutive points; in XOR mode a shared vertex is changed once.
  void fillpoly(int n, const int* points);
  void drawpoly(int n, const int* points);
  void line(int x1, int y1, int x2, int y2);  // drawing colour, write mode, clipped

  // Set and read one pixel. Off-screen writes are ignored and reads give 0; colours
  // are masked to the mode's range. putpixel replaces the pixel in any write mode.
  void putpixel(int x, int y, int color) {
    if (!on_screen(x, y)) return;
    pixels_[index_of(x, y)] = static_cast<Pixel>(color & max_color_);
    ++generation_;
  }
  int getpixel(int x, int y) const {
    return on_screen(x, y) ? static_cast<int>(pixels_[index_of(x, y)]) : 0;
  }
  void setrgbpalette(int index, int r, int g, int b);

  // Stroked text (font 2, the small stroked font, at sizes 4 and 5: boxes of 6 x 6 and
  // 8 x 10 pixels; sizes 1 to 10 are built in, size 0 is size 4 scaled by the user
  // character size). Every character occupies a box of textwidth("W") x
  // textheight("W") pixels and is drawn inside it, so characters drawn cell by cell
  // never touch their neighbours. The 6 x 6 box draws hand-placed strokes that stay
  // legible at that size; the other boxes scale the Hershey strokes. The one stroked
  // font serves every font number, and text always runs horizontally.
  void settextjustify(int horizontal, int vertical);
  void settextstyle(int font, int direction, int size);
  void setusercharsize(int multx, int divx, int multy, int divy);
  int textwidth(std::string_view text) const;
  int textheight(std::string_view text) const;
  // The text in the drawing colour over what is there; no background is erased. In
  // XOR mode each pixel of a character is changed once.
  void outtextxy(int x, int y, std::string_view text);

  // Direct framebuffer write with the effect of the planar adapter write: the pixel
  // takes the colour's low four bits, whatever the write mode.
  void put_pixel_direct(int x, int y, int color) {
    if (!on_screen(x, y)) return;
    pixels_[index_of(x, y)] = static_cast<Pixel>(color & 15);
    ++generation_;
  }
  // A run of direct writes along one row: pixel (x + i, y) takes colors[i] for i below
  // count, each with the effect of put_pixel_direct. Whole frames are drawn this way.
  void put_row_direct(int x, int y, const uint8_t* colors, int count) {
    if (y < 0 || y >= height_ || count <= 0) return;
    long long first = x < 0 ? -static_cast<long long>(x) : 0;
    long long end = static_cast<long long>(width_) - x;
    if (end > count) end = count;
    for (long long i = first; i < end; ++i) {
      pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x + i)] =
          static_cast<Pixel>(colors[i] & 15);
    }
    ++generation_;
  }

  // Console text over graphics, as the PC's standard output drew it: a ROM-style
  // bitmap font in a grid of 80 x 25 cells of 8 x 14 (16-colour) or 40 x 25 cells of
  // 8 x 8 (256-colour), drawn opaque in colour 15 on colour 0. Columns and rows count
  // from 1, as gotoxy does; a position outside the grid is brought to its nearest cell.
  void console_goto(int column, int row);
  // '\n' goes to column 1 of the next row, '\r' to column 1 of the same row; writing
  // past the last column wraps; past the last row the screen scrolls up one cell row.
  // Bytes outside printable ASCII show as '?'.
  void console_write(std::string_view text);
  int console_columns() const;
  int console_rows() const;
  int console_column() const { return console_column_; }
  int console_row() const { return console_row_; }

  // What a screenshot or a window shows.
  int width() const { return width_; }
  int height() const { return height_; }
  const uint8_t* pixels() const { return reinterpret_cast<const uint8_t*>(pixels_.data()); }
  const std::array<Rgb6, 256>& palette() const { return palette_; }
  bool mode256() const { return max_color_ > 16; }
  Adapter adapter() const { return adapter_; }
  // Grows on every change of pixels or palette, so a window knows when to repaint.
  uint64_t generation() const { return generation_; }

 private:
  // A colour index in the framebuffer. Its own type rather than uint8_t, so that the
  // compiler knows a pixel store cannot change the kernel's other fields and keeps them
  // in registers across a frame's many writes.
  enum class Pixel : uint8_t {};

  struct TextBox {
    int width = 0, height = 0;
  };

  bool on_screen(int x, int y) const {
    return static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
           static_cast<unsigned>(y) < static_cast<unsigned>(height_);
  }
  uint8_t* raw_pixels() { return reinterpret_cast<uint8_t*>(pixels_.data()); }
  size_t index_of(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  }
  void set_mode(bool mode256);
  void plot(int x, int y, int color);  // honours the write mode, clips
  // What a line is drawn with: the drawing colour, write mode and line pattern, or the
  // polygon fill's own.
  struct Pen {
    int color;
    int write_mode;
    uint16_t pattern;
  };
  Pen current_pen() const { return {color_, write_mode_, line_pattern_}; }
  void plot_with(int x, int y, const Pen& pen);
  void plot_line(int x1, int y1, int x2, int y2, bool skip_first, bool skip_last, const Pen& pen);
  void fill_span(int y, int x1, int x2, uint8_t color);
  void fill_edges(int n, const int* points, uint8_t color);
  TextBox text_box() const;
  void draw_stroked_char(int x, int y, unsigned char code, TextBox box);
  void draw_console_cell(int column, int row, unsigned char code);
  void console_new_line();
  void console_scroll();

  Adapter adapter_;
  bool on_ = false;
  int width_ = 640, height_ = 350, max_color_ = 15;
  std::vector<Pixel> pixels_ = std::vector<Pixel>(640 * 350, Pixel{0});
  std::array<Rgb6, 256> palette_{};
  int color_ = 15, bk_color_ = 0, write_mode_ = 0, fill_color_ = 15, fill_pattern_ = 1;
  int line_style_ = 0;
  uint16_t line_pattern_ = 0xFFFF;
  int text_h_ = 0, text_v_ = 2, text_font_ = 2, text_size_ = 5, text_direction_ = 0;
  int user_mult_x_ = 1, user_div_x_ = 1, user_mult_y_ = 1, user_div_y_ = 1;
  int console_column_ = 1, console_row_ = 1;
  uint64_t generation_ = 0;
};

}  // namespace ccd
