// Placeholder bodies; replaced by the real implementation.
#include "files/file_commands.h"

#include "app/station.h"

namespace ccd {

void load_image_command(Station& /*s*/) {}
void save_image_command(Station& /*s*/) {}
void directory_command(Station& /*s*/) {}
bool file_exists(const std::string& /*path*/) { return {}; }
void load_startup_image(Station& /*s*/) {}

}  // namespace ccd
