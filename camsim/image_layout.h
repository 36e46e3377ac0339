#pragma once
// Image order shared by the simulator's parts: X 0..164, Y 0..191, pixel (X, Y) at
// element (164 - X) * 192 + (191 - Y), the order in which the driver stores a frame.

#include <cstddef>

namespace ccd::sim {

inline constexpr int image_x_size = 165;
inline constexpr int image_y_size = 192;
inline constexpr size_t image_pixels = static_cast<size_t>(image_x_size) * image_y_size;

inline constexpr size_t image_element(int x, int y) {
  return static_cast<size_t>(image_x_size - 1 - x) * image_y_size +
         static_cast<size_t>(image_y_size - 1 - y);
}

}  // namespace ccd::sim
