#pragma once
// PNG files of the screen and of the board's frame store, replaced atomically.

#include <cstdint>
#include <string>

#include "platform/graphics.h"

namespace ccd {

enum class PngResult { written, failed };

// The screen at its native size as 8-bit RGB (6-bit palette components scaled up).
PngResult write_screenshot_png(const Graphics& graphics, const std::string& path,
                               std::string& error);
// An 8-bit grey image, row after row.
PngResult write_grey_png(const std::string& path, const uint8_t* pixels, int width, int height,
                         std::string& error);

}  // namespace ccd
