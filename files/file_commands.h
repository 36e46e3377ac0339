#pragma once
// The SAVE/LOAD menu's file commands and the start-up load.

#include <string>

namespace ccd {

struct Station;

void load_image_command(Station& s);
void save_image_command(Station& s);
void directory_command(Station& s);
bool file_exists(const std::string& path);
void load_startup_image(Station& s);

}  // namespace ccd
