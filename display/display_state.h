#pragma once
// Display state: the mode, the screen size and the per-mode drawing parameters, plus
// the view flags of the picture.

#include <cstdint>
#include <vector>

namespace ccd {

struct Station;

using PlotCellFn = void (*)(Station&, int16_t a, int16_t b, int16_t level);
using PutScreenPixelFn = void (*)(Station&, int16_t x, int16_t y, int16_t color);

struct DisplayState {
  int16_t mode256 = 0;
  int16_t max_color = 15;
  int16_t screen_max_x = 639;
  int16_t screen_max_y = 349;
  int16_t x_scale = 3;
  int16_t y_scale = 2;
  int16_t cell_max_x = 213;
  int16_t cell_max_y = 174;
  int16_t display_levels = 18;
  int16_t level_divisor = 227;
  int16_t plot_baseline = 300;
  int16_t bar_width = 3;
  int16_t cursor_color = 3;
  int16_t char_width = 9;
  int16_t char_height = 11;
  PlotCellFn plot_cell = nullptr;
  PutScreenPixelFn put_screen_pixel = nullptr;
  // Driver selection handed to initgraph: 0/0 detect, 3/1 forces the 16-colour mode.
  int16_t graphics_driver = 0;
  int16_t graphics_mode = 0;
  // Screen rows of a 16-colour frame drawing, laid out before they go to the screen.
  std::vector<uint8_t> frame_rows;
};

struct ViewState {
  int16_t x_axis_flipped = 0;
  int16_t y_axis_flipped = 0;
  int16_t negated = 0;
  int16_t image_overdrawn = 0;
};

}  // namespace ccd
