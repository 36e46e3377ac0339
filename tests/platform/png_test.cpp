// PNG output: what is written reads back as the screen, and a failed write leaves the
// old file as it was.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/png_writer.h"
#include "support/file_size_limit.h"

namespace ccd {
namespace {

namespace fs = std::filesystem;

struct Decoded {
  bool ok = false;
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

Decoded read_png(const fs::path& path, png_uint_32 format) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  Decoded d;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return d;
  image.format = format;
  d.pixels.resize(PNG_IMAGE_SIZE(image));
  d.ok = png_image_finish_read(&image, nullptr, d.pixels.data(), 0, nullptr) != 0;
  d.width = static_cast<int>(image.width);
  d.height = static_cast<int>(image.height);
  return d;
}

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class PngOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("ccd_png_test_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir);
  }
  // Nothing but the named entries is left in the directory (no temporary files).
  void expect_only(std::initializer_list<std::string> names) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
      found.push_back(entry.path().filename());
    }
    EXPECT_EQ(found.size(), names.size());
    for (const auto& name : names) {
      EXPECT_TRUE(fs::exists(dir / name)) << name;
    }
  }
  fs::path dir;
};

Graphics started_vga() {
  Graphics g(Adapter::vga);
  g.initgraph(driver_detect, 0, "");
  return g;
}

struct Rgb8 {
  uint8_t r, g, b;
};

TEST_F(PngOutput, ScreenshotReadsBackAsTheScreen) {
  // Palette entries and the 8-bit colours they must come out as.
  struct Entry {
    int index;
    Rgb6 six;
    Rgb8 eight;
  };
  const Entry entries[] = {{0, {0, 0, 0}, {0, 0, 0}},       {7, {42, 42, 42}, {170, 170, 170}},
                           {8, {21, 21, 21}, {85, 85, 85}}, {15, {63, 63, 63}, {255, 255, 255}},
                           {192, {1, 2, 3}, {4, 8, 12}},    {255, {63, 0, 32}, {255, 0, 129}}};
  Graphics g(Adapter::vga);
  g.initgraph(driver_detect, 0, "");
  for (const auto& e : entries) g.setrgbpalette(e.index, e.six.r, e.six.g, e.six.b);
  for (int y = 0; y <= g.getmaxy(); ++y) {
    for (int x = 0; x <= g.getmaxx(); ++x) {
      g.putpixel(x, y, entries[static_cast<size_t>(x + 3 * y) % std::size(entries)].index);
    }
  }
  std::string error;
  ASSERT_EQ(write_screenshot_png(g, dir / "shot.png", error), PngResult::written) << error;
  Decoded d = read_png(dir / "shot.png", PNG_FORMAT_RGB);
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.width, 320);
  ASSERT_EQ(d.height, 200);
  for (int y = 0; y < d.height; ++y) {
    for (int x = 0; x < d.width; ++x) {
      const Rgb8& want = entries[static_cast<size_t>(x + 3 * y) % std::size(entries)].eight;
      const uint8_t* got = &d.pixels[3 * (static_cast<size_t>(y) * d.width + x)];
      ASSERT_EQ(got[0], want.r) << x << "," << y;
      ASSERT_EQ(got[1], want.g) << x << "," << y;
      ASSERT_EQ(got[2], want.b) << x << "," << y;
    }
  }
  expect_only({"shot.png"});
}

TEST_F(PngOutput, SixteenColourScreenshotHasItsNativeSize) {
  Graphics g(Adapter::ega);
  g.initgraph(driver_detect, 0, "");
  g.putpixel(639, 349, 12);
  std::string error;
  ASSERT_EQ(write_screenshot_png(g, dir / "ega.png", error), PngResult::written) << error;
  Decoded d = read_png(dir / "ega.png", PNG_FORMAT_RGB);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.width, 640);
  EXPECT_EQ(d.height, 350);
  const uint8_t* last = &d.pixels[d.pixels.size() - 3];
  EXPECT_EQ(last[0], 255);  // colour 12, light red (63, 21, 21)
  EXPECT_EQ(last[1], 85);
  EXPECT_EQ(last[2], 85);
}

TEST_F(PngOutput, GreyImageReadsBackUnchangedAndReplacesTheOldFile) {
  std::vector<uint8_t> grey(256 * 256);
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<uint8_t>((i * 7 + i / 256) & 255);
  std::ofstream(dir / "store.png") << "an older file";
  std::string error;
  ASSERT_EQ(write_grey_png(dir / "store.png", grey.data(), 256, 256, error), PngResult::written)
      << error;
  Decoded d = read_png(dir / "store.png", PNG_FORMAT_GRAY);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.width, 256);
  EXPECT_EQ(d.height, 256);
  EXPECT_EQ(d.pixels, grey);
  expect_only({"store.png"});
}

TEST_F(PngOutput, MissingDirectoryFailsWithAClearMessage) {
  Graphics g(Adapter::vga);
  g.initgraph(driver_detect, 0, "");
  std::string error;
  fs::path target = dir / "no_such_dir" / "shot.png";
  EXPECT_EQ(write_screenshot_png(g, target, error), PngResult::failed);
  EXPECT_NE(error.find(target.string()), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(target));
  expect_only({});
}

// Writes a screenshot into the directory as a user who may not write there: as root, in a
// child process that has given up root for the unprivileged user. Returns the result.
PngResult write_without_permission(const fs::path& target, std::string& error) {
  if (::geteuid() != 0) return write_screenshot_png(started_vga(), target, error);
  pid_t child = ::fork();
  if (child == 0) {
    const gid_t nobody_group = 65534;
    const uid_t nobody = 65534;
    if (::setgid(nobody_group) != 0 || ::setuid(nobody) != 0) ::_exit(2);
    std::string child_error;
    PngResult r = write_screenshot_png(started_vga(), target, child_error);
    ::_exit(r == PngResult::failed && !child_error.empty() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  error = "reported by the unprivileged writer";
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? PngResult::failed : PngResult::written;
}

TEST_F(PngOutput, UnwritableDirectoryFailsAndKeepsTheOldFile) {
  std::ofstream(dir / "shot.png") << "the old screenshot";
  fs::permissions(dir,
                  fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::replace);
  std::string error;
  EXPECT_EQ(write_without_permission(dir / "shot.png", error), PngResult::failed);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(contents(dir / "shot.png"), "the old screenshot");
  expect_only({"shot.png"});
}

TEST_F(PngOutput, FailureAtTheLastStepLeavesNoTemporaryFile) {
  // A directory in the target's place: the image is written, but cannot replace it.
  fs::create_directories(dir / "shot.png" / "inside");
  Graphics g(Adapter::vga);
  g.initgraph(driver_detect, 0, "");
  std::string error;
  EXPECT_EQ(write_screenshot_png(g, dir / "shot.png", error), PngResult::failed);
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::is_directory(dir / "shot.png" / "inside"));
  expect_only({"shot.png"});
}

// A disk that fills up while the image is encoded (a noisy picture, far larger than the
// stream's buffer) or only when it is committed: either is said as a write that failed,
// and the old file stays.
TEST_F(PngOutput, FullDiskIsAFailedWriteAndKeepsTheOldFile) {
  std::vector<uint8_t> noise(640 * 480);
  uint32_t state = 1992;
  for (uint8_t& v : noise) {
    state = state * 1664525u + 1013904223u;
    v = static_cast<uint8_t>(state >> 24);
  }
  for (const rlim_t limit_bytes : {rlim_t{100}, rlim_t{20'000}}) {
    std::ofstream(dir / "shot.png") << "the old screenshot";
    std::string error;
    {
      testing::FileSizeLimit limit(limit_bytes);
      EXPECT_EQ(write_grey_png(dir / "shot.png", noise.data(), 640, 480, error), PngResult::failed);
    }
    EXPECT_EQ(error, "cannot write " + (dir / "shot.png").string()) << limit_bytes;
    EXPECT_EQ(contents(dir / "shot.png"), "the old screenshot");
    expect_only({"shot.png"});
  }
}

TEST_F(PngOutput, ImpossibleSizesAreRefused) {
  const uint8_t one = 0;
  struct SizeCase {
    int width, height;
  };
  for (const auto& c : {SizeCase{0, 10}, SizeCase{10, 0}, SizeCase{-5, 5}, SizeCase{70000, 1}}) {
    std::string error;
    EXPECT_EQ(write_grey_png(dir / "bad.png", &one, c.width, c.height, error), PngResult::failed);
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  EXPECT_EQ(write_grey_png(dir / "bad.png", nullptr, 4, 4, error), PngResult::failed);
  expect_only({});
}

}  // namespace
}  // namespace ccd
