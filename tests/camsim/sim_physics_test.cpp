// The simulated camera's pictures, taken through the real driver sequences: stars,
// exposure, saturation, blooming, dark current and the cooler, bias, flats, and the
// mount's pointing under the guide lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "board/readout.h"
#include "camsim/sensor.h"
#include "support/test_station.h"

namespace ccd {
namespace {

using testing::RigOptions;
using testing::TestRig;

// A steady telescope (no drift, no periodic error, no seeing motion) on a chip
// without hot pixels, whose places depend on how the chip is read.
SimConfig steady(SimConfig config = {}) {
  config.sensor.hot_pixel_fraction = 0;
  config.mount.drift_x_px_per_min = 0;
  config.mount.drift_y_px_per_min = 0;
  config.mount.periodic_px = 0;
  config.sky.jitter_px = 0;
  return config;
}

struct Camera {
  explicit Camera(const SimConfig& config = {}) {
    RigOptions options;
    options.sim = config;
    rig = std::make_unique<TestRig>(options);
    rig->start();
  }
  Station& s() { return rig->station(); }
  SimBoard& sim() { return *rig->sim(); }
  const Frame& expose(int32_t hundredths) {
    testing::shuttered_exposure_shown(s(), hundredths);
    EXPECT_EQ(ccd_read_frame(s().board, s().frames[1]), BoardResult::ok);
    return s().frames[1];
  }
  const Frame& dark(int32_t hundredths) {
    ccd_clear(s().board);
    testing::integrate_shown(s(), hundredths);
    EXPECT_EQ(ccd_read_frame(s().board, s().frames[2]), BoardResult::ok);
    return s().frames[2];
  }
  // Where the guide star's image is now.
  double star_x() { return sim().sky().stars()[0].x + sim().star_offset().x; }
  double star_y() { return sim().sky().stars()[0].y + sim().star_offset().y; }
  std::unique_ptr<TestRig> rig;
};

uint16_t at(const Frame& f, int x, int y) { return f[frame_element(x, y)]; }

double median(const Frame& f) {
  std::vector<uint16_t> v(f.begin(), f.end());
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

struct Centroid {
  double x = 0, y = 0, flux = 0;
};

// Light-weighted centre of a box around (cx, cy), above the frame's median.
Centroid centroid(const Frame& f, double cx, double cy, int reach = 5) {
  const double floor_level = median(f);
  Centroid c;
  for (int x = static_cast<int>(cx) - reach; x <= static_cast<int>(cx) + reach; ++x) {
    for (int y = static_cast<int>(cy) - reach; y <= static_cast<int>(cy) + reach; ++y) {
      const double v = std::max(0.0, at(f, x, y) - floor_level);
      c.x += v * x;
      c.y += v * y;
      c.flux += v;
    }
  }
  c.x /= c.flux;
  c.y /= c.flux;
  return c;
}

TEST(SimPictures, ABiasFrameShowsThePedestalAndTheReadNoise) {
  Camera cam;
  ccd_clear(cam.s().board);
  ASSERT_EQ(ccd_read_frame(cam.s().board, cam.s().frames[5]), BoardResult::ok);
  const Frame& bias = cam.s().frames[5];
  double sum = 0, sum2 = 0;
  int n = 0;
  for (uint16_t v : bias) {
    if (v > 130) continue;  // leave out the hot pixels
    sum += v;
    sum2 += double(v) * v;
    ++n;
  }
  const double m = sum / n;
  const double rms = std::sqrt(sum2 / n - m * m);
  EXPECT_GE(m, 100.0);
  EXPECT_LE(m, 106.0);
  EXPECT_GT(rms, 1.5);  // 24 electrons at 12 electrons a count, plus a little dark
  EXPECT_LT(rms, 3.5);
}

TEST(SimPictures, AOneSecondExposureShowsAStarField) {
  Camera cam;
  const Frame& f = cam.expose(100);
  const double background = median(f);
  int bright = 0;
  for (uint16_t v : f) bright += v > background + 200 ? 1 : 0;
  EXPECT_GT(bright, 40) << "several stars";
  EXPECT_LT(bright, 3000) << "on a dark sky";
  EXPECT_GT(at(f, 94, 93), 1500) << "the guide star";
}

TEST(SimPictures, TheCentreOfAStarIsItsBrightestPixel) {
  Camera cam(steady());
  const Frame& f = cam.expose(50);
  int checked = 0;
  for (const auto& star : cam.sim().sky().stars()) {
    const double x = star.x + cam.sim().star_offset().x;
    const double y = star.y + cam.sim().star_offset().y;
    const bool near_pixel_centre =
        std::abs(x - std::round(x)) < 0.3 && std::abs(y - std::round(y)) < 0.3;
    if (star.e_per_s < 20000 || !near_pixel_centre || x < 5 || x > 159 || y < 5 || y > 186)
      continue;
    const int px = static_cast<int>(std::lround(x)), py = static_cast<int>(std::lround(y));
    bool crowded = false;  // another star close by would move the peak
    for (const auto& other : cam.sim().sky().stars()) {
      if (&other != &star && std::hypot(other.x - star.x, other.y - star.y) < 6) crowded = true;
    }
    if (crowded) continue;
    for (int dx = -3; dx <= 3; ++dx) {
      for (int dy = -3; dy <= 3; ++dy) {
        if (dx || dy) {
          EXPECT_GE(at(f, px, py), at(f, px + dx, py + dy)) << x << "," << y;
        }
      }
    }
    ++checked;
  }
  EXPECT_GE(checked, 3);
}

TEST(SimPictures, StarLightGrowsWithTheExposure) {
  Camera cam(steady());
  double previous = 0;
  for (int32_t hundredths : {10, 20, 40}) {
    const Frame& f = cam.expose(hundredths);
    const double flux = centroid(f, cam.star_x(), cam.star_y()).flux;
    if (previous > 0) {
      EXPECT_NEAR(flux / previous, 2.0, 0.2) << hundredths;
    }
    previous = flux;
  }
}

TEST(SimPictures, ValuesStopAtFullScale) {
  SimConfig config = steady();
  Camera cam(config);
  apply_antibloom(cam.s().board, 1, true);
  const Frame& f20 = cam.expose(2000);
  const uint16_t peak20 = at(f20, 94, 93);
  const Frame& f40 = cam.expose(4000);
  const uint16_t peak40 = at(f40, 94, 93);
  for (uint16_t v : f40) ASSERT_LE(v, 4095);
  // The converter stops at 4095; less the reference sample, the pixel reads about 3895.
  EXPECT_NEAR(peak20, 3895, 8);
  EXPECT_NEAR(peak40, 3895, 8);
}

// Pixels above 3000 along the star's column (along X) and along its row (along Y).
std::pair<int, int> saturated_extent(const Frame& f, int x0, int y0) {
  int along_x = 0, along_y = 0;
  for (int x = 0; x < 165; ++x) along_x += at(f, x, y0) > 3000 ? 1 : 0;
  for (int y = 0; y < 192; ++y) along_y += at(f, x0, y) > 3000 ? 1 : 0;
  return {along_x, along_y};
}

TEST(SimPictures, ASaturatedStarBloomsAlongItsColumnOnlyWithoutAntiblooming) {
  Camera off(steady());
  const auto [off_x, off_y] = saturated_extent(off.expose(2000), 94, 93);
  Camera on(steady());
  apply_antibloom(on.s().board, 1, true);
  const auto [on_x, on_y] = saturated_extent(on.expose(2000), 94, 93);
  EXPECT_GT(off_x, 25) << "a streak along the column";
  EXPECT_LT(off_y, 10) << "but not across it";
  EXPECT_LT(on_x, 10);
  EXPECT_LT(on_y, 10);
  EXPECT_EQ(on.s().board.control_word & 0x80, 0x80) << "antibloom back after the readout";
}

TEST(SimPictures, DarkCurrentFallsAfterTheCoolerHasRunForMinutes) {
  SimConfig config;
  config.scene = SimScene::dark;
  Camera cam(config);
  const Frame& warm_frame = cam.dark(6000);
  const double warm = median(warm_frame);
  int hot = 0;
  for (uint16_t v : warm_frame) hot += v > warm + 400 ? 1 : 0;
  const Frame warm_copy = warm_frame;
  const Frame& short_dark = cam.dark(1000);
  int hotter_with_time = 0, hot_checked = 0;
  for (size_t e = 0; e < frame_pixels; ++e) {
    if (warm_copy[e] <= warm + 400 || warm_copy[e] > 3800) continue;
    ++hot_checked;
    hotter_with_time += warm_copy[e] > short_dark[e] ? 1 : 0;
  }
  cooler_on(cam.s().board);
  cam.rig->clock().delay_ms(10 * 60 * 1000);
  EXPECT_LT(cam.sim().chip_temperature_c(), 0.0);
  const double cold = median(cam.dark(6000));
  EXPECT_GT(warm, 500) << "uncooled, a minute of dark current shows";
  EXPECT_LT(cold - 100, 0.2 * (warm - 100)) << "the cooled chip is far darker";
  EXPECT_GT(hot, 30);
  EXPECT_LT(hot, 1000);
  EXPECT_GT(hot_checked, 30);
  EXPECT_EQ(hotter_with_time, hot_checked) << "hot pixels grow with the exposure";
}

TEST(SimPictures, AFlatShowsVignettingAndDust) {
  SimConfig config;
  config.scene = SimScene::flat;
  Camera cam(config);
  const Frame& f = cam.expose(10);
  double corner = 0, centre = 0;
  for (int x = 0; x < 10; ++x) {
    for (int y = 0; y < 10; ++y) {
      corner += at(f, x, y) - 100.0;
      centre += at(f, 78 + x, 91 + y) - 100.0;
    }
  }
  EXPECT_LT(corner, 0.85 * centre) << "the corners get less light";
  EXPECT_GT(centre / 100, 1000) << "a well exposed flat";
  // Dust: dips well below the light 15 pixels away on every side, which the smooth
  // vignetting cannot make.
  int dips = 0;
  for (int x = 15; x < 150; ++x) {
    for (int y = 15; y < 177; ++y) {
      const double around =
          (at(f, x - 15, y) + at(f, x + 15, y) + at(f, x, y - 15) + at(f, x, y + 15)) / 4.0 - 100.0;
      dips += at(f, x, y) - 100.0 < 0.92 * around ? 1 : 0;
    }
  }
  EXPECT_GT(dips, 50);
  // Divided by what the optics let through, the flat is even.
  double sum = 0, sum2 = 0;
  for (int x = 5; x < 160; ++x) {
    for (int y = 5; y < 187; ++y) {
      const double r = (at(f, x, y) - 100.0) / cam.sim().sky().transmission(x, y);
      sum += r;
      sum2 += r * r;
    }
  }
  const double n = 155.0 * 182.0;
  const double spread = std::sqrt(sum2 / n - (sum / n) * (sum / n)) / (sum / n);
  EXPECT_LT(spread, 0.03);
}

TEST(SimPictures, LightArrivesOnlyWhileTheShutterIsOpen) {
  Camera cam(steady());
  const double in_dark = centroid(cam.dark(100), cam.star_x(), cam.star_y()).flux;
  const double exposed = centroid(cam.expose(100), cam.star_x(), cam.star_y()).flux;
  EXPECT_GT(exposed, 15000);
  EXPECT_LT(in_dark, 0.01 * exposed);
}

// Light that fell before a clear, or while it ran, is cleared with the chip: a probe
// that opens the shutter, lets it settle 40 ms, clears and collects 100 ms holds about
// 100 ms of light, as much as one that clears first and then opens; also where port
// accesses are slow and a clear lasts 20 ms. What falls in the clear's last sweep of
// the lines stays, as smear does on a chip.
class LightBeforeAClear : public ::testing::TestWithParam<uint32_t> {};

TEST_P(LightBeforeAClear, IsCleared) {
  const auto flux_of = [](bool open_before_clear) {
    SimConfig config = steady();
    config.access_us = GetParam();
    Camera cam(config);
    Board& board = cam.s().board;
    Clock& clock = cam.rig->clock();
    if (open_before_clear) {
      shutter_open(board);
      clock.delay_ms(40);
      ccd_clear(board);
    } else {
      ccd_clear(board);
      shutter_open(board);
    }
    clock.delay_ms(100);
    shutter_close(board);
    EXPECT_EQ(ccd_read_frame(board, cam.s().frames[1]), BoardResult::ok);
    return centroid(cam.s().frames[1], cam.star_x(), cam.star_y()).flux;
  };
  EXPECT_NEAR(flux_of(true) / flux_of(false), 1.0, 0.03);
}

INSTANTIATE_TEST_SUITE_P(AccessTimes, LightBeforeAClear, ::testing::Values(1u, 3u, 5u));

TEST(SimPictures, ReversedLinesGiveTheSamePicture) {
  SimConfig config = steady();
  Camera normal(config);
  config.reverse_lines = true;
  Camera reversed(config);
  const Centroid a = centroid(normal.expose(50), 94, 93);
  const Centroid b = centroid(reversed.expose(50), 94, 93);
  EXPECT_NEAR(a.x, b.x, 0.05);
  EXPECT_NEAR(a.y, b.y, 0.05);
  EXPECT_NEAR(a.flux / b.flux, 1.0, 0.05);
}

TEST(SimPictures, TheSeedDecidesThePicture) {
  SimConfig config;
  Camera first(config), second(config);
  EXPECT_EQ(first.expose(100), second.expose(100));
  config.seed = 2;
  Camera other(config);
  EXPECT_NE(first.expose(100), other.expose(100));
}

TEST(SimPictures, SeeingMotionAveragesDownInLongerExposures) {
  SimConfig config = steady();
  config.sky.jitter_px = 0.5;
  config.sky.guide_star_e_per_s = 20000;  // stays unsaturated for seconds
  Camera cam(config);
  auto scatter = [&](int32_t hundredths) {
    double sum = 0, sum2 = 0;
    for (int i = 0; i < 8; ++i) {
      const double x = centroid(cam.expose(hundredths), 94, 93).x;
      sum += x;
      sum2 += x * x;
    }
    return std::sqrt(sum2 / 8 - (sum / 8) * (sum / 8));
  };
  const double short_scatter = scatter(10);
  const double long_scatter = scatter(300);
  EXPECT_GT(short_scatter, 0.15);
  EXPECT_LT(long_scatter, 0.5 * short_scatter);
}

TEST(SimPictures, TheCentroidFollowsTheMountByFractionsOfAPixel) {
  Camera cam(steady());
  Board& b = cam.s().board;
  double previous = centroid(cam.expose(30), 94, 93).x;
  const double y0 = centroid(cam.expose(30), 94, 93).y;
  for (int step = 0; step < 5; ++step) {
    guide_line_on(b, guide_axis1_minus);  // image towards increasing X
    cam.rig->clock().delay_ms(50);        // 0.1 pixel at 2 pixels a second
    guide_line_off(b, guide_axis1_minus);
    const Centroid c = centroid(cam.expose(30), 94, 93);
    EXPECT_NEAR(c.x - previous, 0.1, 0.03) << step;
    // The centroid of a 0.3 s exposure scatters by about 0.011 px rms over seeds.
    EXPECT_NEAR(c.y, y0, 0.04) << step;
    previous = c.x;
  }
}

struct WiringCase {
  uint16_t line;
  double dx, dy;
};

class GuideWiring : public ::testing::TestWithParam<WiringCase> {};

TEST_P(GuideWiring, EachLineMovesTheImageOneWayAtTheGuideRate) {
  Camera cam(steady());
  const sim::Offset before = cam.sim().star_offset();
  guide_line_on(cam.s().board, GetParam().line);
  cam.rig->clock().delay_ms(1500);
  guide_line_off(cam.s().board, GetParam().line);
  cam.rig->clock().delay_ms(1000);  // nothing moves while no line is active
  const sim::Offset after = cam.sim().star_offset();
  EXPECT_NEAR(after.x - before.x, 1.5 * GetParam().dx, 0.01);
  EXPECT_NEAR(after.y - before.y, 1.5 * GetParam().dy, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Lines, GuideWiring,
                         ::testing::Values(WiringCase{guide_axis1_plus, -2, 0},
                                           WiringCase{guide_axis1_minus, 2, 0},
                                           WiringCase{guide_axis2_plus, 0, -2},
                                           WiringCase{guide_axis2_minus, 0, 2}));

TEST(SimMount, UnguidedTheStarWandersSeveralPixelsInTwentyMinutes) {
  Camera cam;
  const sim::Offset start = cam.sim().star_offset();
  double furthest = 0;
  for (int minute = 1; minute <= 20; ++minute) {
    cam.rig->clock().delay_ms(60'000);
    const sim::Offset now = cam.sim().star_offset();
    furthest = std::max(furthest, std::hypot(now.x - start.x, now.y - start.y));
  }
  EXPECT_GT(furthest, 5.0);
}

}  // namespace
}  // namespace ccd

namespace ccd {
namespace {

// Two flats of the same light differ by the photon noise of their charge: the rms of
// the difference is sqrt(2) sqrt(N) electrons, far above the read noise alone; with
// the shot noise switched off only the read noise is left.
TEST(SimPhysics, FlatsDifferByTheirPhotonNoise) {
  struct Case {
    double shot_noise;
    double low_adu, high_adu;
  };
  for (const Case c : {Case{1.0, 9.0, 15.0}, Case{0.0, 0.0, 4.0}}) {
    SimConfig config;
    config.scene = SimScene::flat;
    config.sensor.hot_pixel_fraction = 0;
    config.sensor.shot_noise = c.shot_noise;
    TestRig rig([&] {
      testing::RigOptions o;
      o.sim = config;
      return o;
    }());
    rig.start();
    Station& s = rig.station();
    testing::shuttered_exposure_shown(s, 10);
    ASSERT_EQ(ccd_read_frame(s.board, s.frames[1]), BoardResult::ok);
    testing::shuttered_exposure_shown(s, 10);
    ASSERT_EQ(ccd_read_frame(s.board, s.frames[2]), BoardResult::ok);
    // The middle of the chip, where the light is even.
    double sum = 0, square = 0, level = 0;
    int n = 0;
    for (int x = 60; x < 105; ++x) {
      for (int y = 70; y < 122; ++y) {
        const double a = s.frames[1][frame_element(x, y)], b = s.frames[2][frame_element(x, y)];
        sum += a - b;
        square += (a - b) * (a - b);
        level += a;
        ++n;
      }
    }
    const double rms = std::sqrt(square / n - (sum / n) * (sum / n)) / std::sqrt(2.0);
    ASSERT_GT(level / n, 1000.0) << "the flat is lit";
    EXPECT_GT(rms, c.low_adu) << c.shot_noise;
    EXPECT_LT(rms, c.high_adu) << c.shot_noise;
  }
}

}  // namespace
}  // namespace ccd

namespace ccd::sim {
namespace {

// The star images are drawn with a tabled error function: it must stay within 2e-7 of
// the library's, on both sides of zero and past the table's end.
TEST(ErfTable, FollowsTheErrorFunction) {
  const ErfTable erf;
  double worst = 0.0;
  for (double z = -6.0; z <= 6.0; z += 0.000731)
    worst = std::max(worst, std::abs(erf(z) - std::erf(z)));
  EXPECT_LT(worst, 2e-7);
  EXPECT_EQ(erf(0.0), 0.0);
  EXPECT_EQ(erf(-9.0), -1.0);
}

// No pixel's dark current passes the hottest pixel's, whatever the hottest is set to
// (the setting takes 1 and up): with every pixel hot, 10 s at the ambient temperature
// give each at most factor x the normal dark charge, and at least the normal.
TEST(SimPhysics, NoPixelIsHotterThanTheHottest) {
  for (double factor : {1.0, 1.5, 2.0, 30.0}) {
    SensorConfig config;
    config.hot_pixel_fraction = 1.0;
    config.hot_pixel_factor = factor;
    Sensor sensor(config, 7, false);
    sensor.integrate(0.0, 10.0, nullptr, false);
    const double normal_e = config.dark_e_per_s * 10.0;
    double hottest = 0, coolest = 1e30;
    for (int x = 0; x < sensor_lines; ++x) {
      for (int y = 0; y < sensor_pixels; ++y) {
        hottest = std::max<double>(hottest, sensor.charge_e(x, y));
        coolest = std::min<double>(coolest, sensor.charge_e(x, y));
      }
    }
    EXPECT_LE(hottest, factor * normal_e * 1.0001) << factor;
    EXPECT_GE(coolest, normal_e * 0.9999) << factor;
  }
}

}  // namespace
}  // namespace ccd::sim
