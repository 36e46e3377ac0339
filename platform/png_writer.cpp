// Placeholder; replaced by the real writer.
#include "platform/png_writer.h"

namespace ccd {

PngResult write_screenshot_png(const Graphics&, const std::string&, std::string& error) {
  error = "PNG output is not built yet";
  return PngResult::failed;
}

PngResult write_grey_png(const std::string&, const uint8_t*, int, int, std::string& error) {
  error = "PNG output is not built yet";
  return PngResult::failed;
}

}  // namespace ccd
