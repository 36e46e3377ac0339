// PNG output through libpng's simplified writer. Each image goes to a temporary file
// beside the target, is flushed to disk and then renamed over the target, so a failure
// at any step leaves the old file (or none) and never a damaged one.
#include "platform/png_writer.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace ccd {

namespace {

std::string system_error(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// Writes the image to an open temporary file; true when every byte reached the disk.
bool write_image_to(FILE* file, png_image& image, const uint8_t* pixels, int row_stride,
                    const std::string& path, std::string& error) {
  if (!png_image_write_to_stdio(&image, file, 0, pixels, row_stride, nullptr)) {
    error = "cannot encode " + path + ": " + image.message;
    return false;
  }
  if (std::fflush(file) != 0) {
    error = system_error("cannot write", path);
    return false;
  }
  if (::fsync(fileno(file)) != 0) {
    error = system_error("cannot flush to disk", path);
    return false;
  }
  return true;
}

PngResult write_png_atomically(const std::string& path, png_image& image, const uint8_t* pixels,
                               int row_stride, std::string& error) {
  std::string temp = path + ".XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) {
    error = system_error("cannot create a temporary file for", path);
    return PngResult::failed;
  }
  ::fchmod(fd, 0644);
  FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    error = system_error("cannot open a temporary file for", path);
    ::close(fd);
    ::unlink(name.data());
    return PngResult::failed;
  }
  bool written = write_image_to(file, image, pixels, row_stride, path, error);
  if (std::fclose(file) != 0 && written) {
    error = system_error("cannot write", path);
    written = false;
  }
  if (written && std::rename(name.data(), path.c_str()) != 0) {
    error = system_error("cannot replace", path);
    written = false;
  }
  if (!written) ::unlink(name.data());
  return written ? PngResult::written : PngResult::failed;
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

// A 6-bit palette component scaled to 8 bits, so that 63 becomes 255.
uint8_t to_8bit(uint8_t component) { return static_cast<uint8_t>((component & 63) * 255 / 63); }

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
    rgb[3 * i] = to_8bit(c.r), rgb[3 * i + 1] = to_8bit(c.g), rgb[3 * i + 2] = to_8bit(c.b);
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
