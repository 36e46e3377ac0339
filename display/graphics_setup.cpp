// Placeholder bodies; replaced by the real implementation.
#include "display/graphics_setup.h"

#include "app/station.h"

namespace ccd {

void start_graphics(Station& /*s*/) {}
void start_graphics_ega(Station& /*s*/) {}
int16_t detect_vga256(Station& /*s*/) { return {}; }
void init_display_geometry(Station& /*s*/) {}
void load_grey_palette(Station& /*s*/) {}
void apply_false_color(Station& /*s*/) {}
void set_text_font(Station& /*s*/, int16_t /*font*/, int16_t /*size*/) {}
void init_text_style(Station& /*s*/) {}

}  // namespace ccd
