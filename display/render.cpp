// Placeholder bodies; replaced by the real implementation.
#include "display/render.h"

#include "app/station.h"

namespace ccd {

void draw_frame(Station& /*s*/, const Frame& /*frame*/) {}
void redraw_frame(Station& /*s*/, const Frame& /*frame*/) {}
void clear_image_area(Station& /*s*/) {}
void plot_cell_dither(Station& /*s*/, int16_t /*a*/, int16_t /*b*/, int16_t /*level*/) {}
void plot_cell_palette(Station& /*s*/, int16_t /*a*/, int16_t /*b*/, int16_t /*level*/) {}
void put_pixel_planar(Station& /*s*/, int16_t /*x*/, int16_t /*y*/, int16_t /*color*/) {}
void put_pixel_bgi(Station& /*s*/, int16_t /*x*/, int16_t /*y*/, int16_t /*color*/) {}

}  // namespace ccd
namespace ccd {
const std::array<std::array<uint8_t, 6>, 19> dither_cells{};
}  // namespace ccd
