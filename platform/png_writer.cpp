// PNG output through libpng's simplified writer, each file replaced atomically.
#include "platform/png_writer.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "platform/atomic_file.h"

namespace ccd {

namespace {

// The image through the station's atomic replacement: a failure at any step leaves the
// old file as it was, a read-only file is never replaced, and a link stays a link.
PngResult write_png_atomically(const std::string& path, png_image& image, const uint8_t* pixels,
                               int row_stride, std::string& error) {
  AtomicFile file(path);
  if (file.create() != CreateStatus::created) {
    error = "cannot create " + path + " (no such directory, not writable, or a directory)";
    return PngResult::failed;
  }
  if (!png_image_write_to_stdio(&image, file.stream(), 0, pixels, row_stride, nullptr)) {
    // A write that failed (a full disk) is libpng's "Write Error": said as at commit.
    error = std::ferror(file.stream()) ? "cannot write " + path
                                       : "cannot encode " + path + ": " + image.message;
    return PngResult::failed;
  }
  if (file.commit() != ReplaceStatus::replaced) {
    error = "cannot write " + path;
    return PngResult::failed;
  }
  return PngResult::written;
}

bool size_is_sane(int width, int height, std::string& error) {
  if (width > 0 && height > 0 && width <= 65535 && height <= 65535) return true;
  error = "cannot write an image of " + std::to_string(width) + " x " + std::to_string(height) +
          " pixels";
  return false;
}

png_image image_header(int width, int height, png_uint_32 format) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  return image;
}

}  // namespace

PngResult write_screenshot_png(const Graphics& graphics, const std::string& path,
                               std::string& error) {
  int width = graphics.width(), height = graphics.height();
  if (!size_is_sane(width, height, error)) return PngResult::failed;
  const auto& palette = graphics.palette();
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  const uint8_t* index = graphics.pixels();
  for (size_t i = 0; i < rgb.size() / 3; ++i) {
    const Rgb6& c = palette[index[i]];
    rgb[3 * i] = eight_bit(c.r);
    rgb[3 * i + 1] = eight_bit(c.g);
    rgb[3 * i + 2] = eight_bit(c.b);
  }
  png_image image = image_header(width, height, PNG_FORMAT_RGB);
  return write_png_atomically(path, image, rgb.data(), width * 3, error);
}

PngResult write_grey_png(const std::string& path, const uint8_t* pixels, int width, int height,
                         std::string& error) {
  if (!size_is_sane(width, height, error)) return PngResult::failed;
  if (pixels == nullptr) {
    error = "no image to write to " + path;
    return PngResult::failed;
  }
  png_image image = image_header(width, height, PNG_FORMAT_GRAY);
  return write_png_atomically(path, image, pixels, width, error);
}

}  // namespace ccd
