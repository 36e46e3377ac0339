// Placeholder bodies; replaced by the real implementation.
#include "app/command_menus.h"

#include "app/station.h"

namespace ccd {

void initialize_menu(Station& /*s*/) {}
void exposure_menu(Station& /*s*/) {}
void process_menu(Station& /*s*/) {}
void analyze_menu(Station& /*s*/) {}
void save_load_menu(Station& /*s*/) {}

}  // namespace ccd
