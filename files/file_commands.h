#pragma once
// The SAVE/LOAD menu's file commands and the start-up load.

#include <string>
#include <vector>

namespace ccd {

struct Station;

inline constexpr int file_name_maximum = 20;     // characters typed at the name prompt
inline constexpr int directory_page_names = 19;  // names on one page of the listing

void load_image_command(Station& s);
void save_image_command(Station& s);
// Lists the packed image files of the image directory page by page over the cleared
// image area. The menu item redraws the frame afterwards.
void directory_command(Station& s);
// True when path names a regular file that can be opened for reading.
bool file_exists(const std::string& path);
// The -l option: the name exactly as typed, into frame 1, then drawn.
void load_startup_image(Station& s);

// The image path as this platform takes it: a trailing '\' typed as the separator
// becomes '/'.
std::string image_directory_prefix(const Station& s);
// The full path of a typed name: the image path directly followed by the name.
std::string image_file_path(const Station& s, const std::string& name);
// The names the listing shows for a directory prefix (image_directory_prefix form): the
// regular, not hidden files whose names start with the prefix's last component and end
// in ".ccd", both without regard to case, sorted by name.
std::vector<std::string> list_packed_images(const std::string& prefix);

}  // namespace ccd
