#pragma once
// Font data compiled into the programs at build time by the font generator, so that
// nothing is read from disk at run time: the strokes of the Hershey simplex Roman font
// (the small stroked font of the graphics kernel) and two ROM-style bitmap fonts for
// console text. Each table covers the printable ASCII characters 32..126.

#include <cstdint>

namespace ccd::fonts {

inline constexpr int first_char = 32;
inline constexpr int last_char = 126;
inline constexpr int char_count = last_char - first_char + 1;

// A stroke vertex in font units: x to the right of the glyph's centre line, y downwards
// from the font's middle line (capitals run from y = -12 to the baseline at y = 9).
// pen_up ends one stroke; the next vertex starts a new one.
struct StrokePoint {
  int8_t x = 0, y = 0;
};
inline constexpr int8_t pen_up = -128;

struct StrokeGlyph {
  int8_t left = 0, right = 0;  // advance bounds in font units
  uint16_t first_point = 0;    // index into stroke_points
  uint16_t point_count = 0;
};

// The font's reference lines in font units.
inline constexpr int stroke_cap_top = -12;
inline constexpr int stroke_x_height = -5;
inline constexpr int stroke_baseline = 9;
inline constexpr int stroke_descender = 16;

extern const StrokeGlyph stroke_glyphs[char_count];
extern const StrokePoint stroke_points[];
extern const int stroke_point_total;

// Bitmap glyphs 8 pixels wide: one byte per row, the leftmost pixel in the high bit.
extern const uint8_t console_glyphs_8x14[char_count][14];
extern const uint8_t console_glyphs_8x8[char_count][8];

}  // namespace ccd::fonts
