// Placeholder bodies; replaced by the real implementation.
#include "ui/menu.h"

#include "app/station.h"

namespace ccd {

void draw_menu(Station& /*s*/, std::string_view /*text*/, int16_t /*mode*/) {}
int16_t select_menu_item(Station& /*s*/) { return {}; }
int next_menu_char(Station& /*s*/, const std::string_view* /*restart*/) { return {}; }
void add_value_field(Station& /*s*/, int16_t /*setting*/) {}
void highlight_item(Station& /*s*/, int16_t /*row*/) {}
void unhighlight_item(Station& /*s*/, int16_t /*row*/) {}
void clear_menu_area(Station& /*s*/) {}

}  // namespace ccd
