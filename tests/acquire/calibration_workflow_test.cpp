// The calibration workflow on the simulated camera, as an astronomer runs it: bias,
// flat (of an evenly lit source through the same optics), dark, then an exposure of
// the sky corrected with THERM. The corrected sky must be measurably flatter and
// cleaner than the raw one: vignetting, dust shadows, hot pixels and the pedestal go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "acquire/acquire.h"
#include "camera_rig.h"
#include "process/frame_math.h"

namespace ccd {
namespace {

using testing::CameraRig;

constexpr uint32_t seed = 7;  // the same camera and optics for both scenes
SimConfig camera(SimScene scene) {
  SimConfig config;
  config.seed = seed;
  config.scene = scene;
  return config;
}

constexpr int32_t sky_hundredths = 6000;  // one minute on the sky, and a dark to match

uint16_t median(std::vector<uint16_t> values) {
  const auto middle = values.begin() + static_cast<long>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// Background of a frame: the median of each box of 15 x 16 pixels (stars drop out).
struct Background {
  std::vector<double> boxes;  // 11 rows of X by 12 columns of Y
  double at(int bx, int by) const { return boxes[static_cast<size_t>(bx * 12 + by)]; }
};

Background background_of(const Frame& f) {
  Background b;
  for (int bx = 0; bx < 11; ++bx) {
    for (int by = 0; by < 12; ++by) {
      std::vector<uint16_t> box;
      for (int x = bx * 15; x < bx * 15 + 15; ++x) {
        for (int y = by * 16; y < by * 16 + 16; ++y) box.push_back(f[frame_element(x, y)]);
      }
      b.boxes.push_back(median(box));
    }
  }
  return b;
}

double mean_of(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return sum / static_cast<double>(v.size());
}

// Spread of the background across the frame, in counts. Counts, not a fraction of the
// level: calibration takes the pedestal and the dark level away, and the photon noise
// of the sky stays, so a fraction of the lower calibrated level would grow even where
// the structure (vignetting, dust) is gone.
double spread_counts(const Background& b) {
  const double mean = mean_of(b.boxes);
  double square = 0;
  for (double x : b.boxes) square += (x - mean) * (x - mean);
  return std::sqrt(square / static_cast<double>(b.boxes.size()));
}

double corner_to_centre(const Background& b) {
  const double corners = (b.at(0, 0) + b.at(0, 11) + b.at(10, 0) + b.at(10, 11)) / 4;
  const double centre = (b.at(5, 5) + b.at(5, 6)) / 2;
  return corners / centre;
}

// Single bright pixels standing well clear of all eight neighbours: a star image is
// several pixels wide, so its peak has bright neighbours; a hot pixel has none.
int isolated_bright_pixels(const Frame& f) {
  int count = 0;
  for (int x = 1; x < 164; ++x) {
    for (int y = 1; y < 191; ++y) {
      const int v = f[frame_element(x, y)];
      std::vector<uint16_t> around;
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
          if (dx != 0 || dy != 0) around.push_back(f[frame_element(x + dx, y + dy)]);
        }
      }
      const int highest = *std::max_element(around.begin(), around.end());
      const int middle = median(around);
      if (v - middle > 60 && (v - highest) * 5 > (v - middle) * 4) ++count;
    }
  }
  return count;
}

Frame flat_through_the_optics() {
  CameraRig rig(camera(SimScene::flat));
  rig.start();
  Station& s = rig.station();
  get_bias_data(s);
  s.settings.flat_exposure = 12;  // about half the full well
  get_flat_field(s);
  return s.frames[flat_frame];
}

struct SkyPair {
  Frame raw;
  Frame calibrated;
  Frame dark_subtracted;
};

SkyPair sky_raw_and_calibrated() {
  CameraRig rig(camera(SimScene::stars));
  rig.start();
  Station& s = rig.station();
  // Without the antiblooming gate a hot pixel's charge spills along its column further
  // in a lit exposure than in the dark one, and no dark frame could match it.
  s.settings.antibloom = 1;
  apply_antibloom(s.board, s.settings.antibloom, true);
  get_bias_data(s);
  s.settings.therm_exposure = sky_hundredths;
  get_therm_data(s);
  s.frames[flat_frame] = flat_through_the_optics();
  s.settings.exposure_time = sky_hundredths;
  s.settings.adjust_mode = adjust_none;
  make_exposure(s);
  SkyPair pair;
  pair.raw = s.active_frame();
  s.settings.adjust_mode = adjust_therm;
  make_exposure(s);
  pair.calibrated = s.active_frame();
  // The sky light alone: bias and dark taken off, the optics left in.
  pair.dark_subtracted = pair.raw;
  subtract_values(s.frames[bias_frame], pair.dark_subtracted, Clipping::on);
  subtract_thermal(pair.dark_subtracted, s.frames[thermal_frame]);
  return pair;
}

TEST(CalibrationWorkflow, CorrectedSkyIsFlatterAndClean) {
  const SkyPair sky = sky_raw_and_calibrated();
  const Background raw = background_of(sky.raw);
  const Background cal = background_of(sky.calibrated);
  const double raw_ratio = corner_to_centre(raw);
  const double cal_ratio = corner_to_centre(cal);
  const double raw_spread = spread_counts(raw);
  const double cal_spread = spread_counts(cal);
  const int raw_hot = isolated_bright_pixels(sky.raw);
  const int cal_hot = isolated_bright_pixels(sky.calibrated);
  const double light_ratio = corner_to_centre(background_of(sky.dark_subtracted));
  std::printf("corner/centre of the sky light with only bias and dark off %.3f\n", light_ratio);
  std::printf("background level raw %.0f calibrated %.0f\n", mean_of(raw.boxes),
              mean_of(cal.boxes));
  std::printf("corner/centre raw %.3f calibrated %.3f\n", raw_ratio, cal_ratio);
  std::printf("background spread raw %.2f calibrated %.2f counts\n", raw_spread, cal_spread);
  std::printf("isolated bright pixels raw %d calibrated %d\n", raw_hot, cal_hot);
  EXPECT_LT(std::abs(cal_ratio - 1.0), std::abs(raw_ratio - 1.0) / 2);
  EXPECT_LT(std::abs(cal_ratio - 1.0), std::abs(light_ratio - 1.0) / 5);
  EXPECT_LT(cal_spread, raw_spread / 2);
  EXPECT_LT(cal_hot * 5, raw_hot);
  EXPECT_LT(mean_of(cal.boxes), mean_of(raw.boxes));  // the pedestal and dark are gone
}

}  // namespace
}  // namespace ccd
