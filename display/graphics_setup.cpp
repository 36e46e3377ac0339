// Graphics start-up in one of the two display modes, the per-mode geometry that every
// drawing routine reads, the 64 palette entries that carry the image, and the text
// style whose "W" cell sets the layout grid.
#include "display/graphics_setup.h"

#include <cstdlib>

#include "display/render.h"

namespace ccd {

namespace {

// The 256-colour mode's image occupies palette entries 192..255, one per level.
constexpr int image_palette_first = 192;
constexpr int image_palette_levels = 64;

// A triangle wave of i with the given half period and slope, 63 at its peak.
int triangle_wave(int i, int half_period, int slope) {
  return 63 - slope * std::abs(half_period - i % (2 * half_period));
}

int wave18(int i) { return triangle_wave(i, 9, 7); }
int wave42(int i) { return triangle_wave(i, 21, 3); }
int wave24(int i) { return triangle_wave(i, 12, 5); }

Rgb6 false_color_entry(uint8_t scheme, int i) {
  auto rgb = [](int r, int g, int b) {
    return Rgb6{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
  };
  switch (scheme) {
    case 1: return rgb(wave24(i), wave42(i), wave18(i));
    case 2: return rgb(wave24(i), wave18(i), wave42(i));
    case 3: return rgb(wave18(i), wave24(i), wave42(i));
    case 4: return rgb(wave18(i), wave42(i), wave24(i));
    case 5: return rgb(wave42(i), wave24(i), wave18(i));
    case 6: return rgb(wave42(i), wave18(i), wave24(i));
    default: return rgb(i, i, i);
  }
}

}  // namespace

void start_graphics(Screen& screen, const std::string& program_directory) {
  // Both drivers and the small stroked font are built into the kernel, so there is
  // nothing to install or register; automatic detection asks the adapter as the
  // 256-colour driver's detect function would.
  screen.gfx.initgraph(screen.display.graphics_driver, screen.display.graphics_mode,
                       program_directory);
  DisplayState& d = screen.display;
  d.max_color = static_cast<int16_t>(screen.gfx.getmaxcolor());
  d.screen_max_x = static_cast<int16_t>(screen.gfx.getmaxx());
  d.screen_max_y = static_cast<int16_t>(screen.gfx.getmaxy());
  // More than 16 colours means the 256-colour 320 x 200 mode is on.
  if (d.max_color > 16) {
    d.mode256 = 1;
    d.put_screen_pixel = put_pixel_bgi;
  } else {
    d.mode256 = 0;
    d.put_screen_pixel = put_pixel_planar;
  }
}

void start_graphics_ega(Screen& screen, const std::string& program_directory) {
  screen.display.graphics_driver = driver_ega;
  screen.display.graphics_mode = mode_ega_640x350;
  start_graphics(screen, program_directory);
}

void init_display_geometry(Screen& screen) {
  DisplayState& d = screen.display;
  if (d.mode256) {
    d.plot_cell = plot_cell_palette;
    load_grey_palette(screen);
    d.plot_baseline = 185;
    d.x_scale = 1;
    d.y_scale = 1;
    d.display_levels = 64;
    d.bar_width = 1;
    d.cursor_color = 32;
  } else {
    d.plot_cell = plot_cell_dither;
    d.plot_baseline = 300;
  }
  d.cell_max_x = static_cast<int16_t>(d.screen_max_x / d.x_scale);
  d.cell_max_y = static_cast<int16_t>(d.screen_max_y / d.y_scale);
  d.level_divisor = static_cast<int16_t>(4096 / d.display_levels);
}

void load_grey_palette(Screen& screen) {
  for (int i = 0; i < image_palette_levels; ++i)
    screen.gfx.setrgbpalette(image_palette_first + i, i, i, i);
}

void apply_false_color(Screen& screen, int8_t false_color) {
  // The setting is a byte; a value past the last scheme leaves the palette as it is.
  const auto scheme = static_cast<uint8_t>(false_color);
  if (scheme > last_false_color_scheme) return;
  for (int i = 0; i < image_palette_levels; ++i) {
    Rgb6 c = false_color_entry(scheme, i);
    screen.gfx.setrgbpalette(image_palette_first + i, c.r, c.g, c.b);
  }
}

void set_text_font(Screen& screen, int16_t font, int16_t size) {
  screen.gfx.settextstyle(font, 0, size);
  screen.display.char_width = static_cast<int16_t>(screen.gfx.textwidth("W") + 1);
  screen.display.char_height = static_cast<int16_t>(screen.gfx.textheight("W") + 1);
}

void init_text_style(Screen& screen) {
  constexpr int16_t small_stroked_font = 2;
  screen.gfx.settextjustify(0, 2);
  screen.gfx.setusercharsize(1, 1, 1, 1);
  if (screen.display.mode256) {
    set_text_font(screen, small_stroked_font, 4);
  } else {
    set_text_font(screen, small_stroked_font, 5);
  }
}

}  // namespace ccd
