#pragma once
// What the simulated telescope shows the chip, in frame pixels: a seeded star field
// with seeing and sky background, an evenly lit flat-field source, or nothing (a
// capped telescope), all through optics with vignetting and dust shadows. It knows
// nothing of the bus, the chip's clocking or the mount's workings: it is handed the
// pointing error along the interval it renders.

#include <cstdint>
#include <span>
#include <vector>

#include "camsim/mount.h"
#include "camsim/noise.h"

namespace ccd {
enum class SimScene { stars, flat, dark };
}

namespace ccd::sim {

struct SkyConfig {
  int star_count = 40;                 // the guide star and the random ones
  double guide_star_e_per_s = 300000;  // near the frame's centre, at (93.6, 93.4)
  double brightest_e_per_s = 150000;   // the random stars spread 6 magnitudes below
  double background_e_per_s = 40;      // sky per pixel
  double flat_e_per_s = 200000;        // flat-field source per pixel
  double seeing_fwhm_px = 2.5;         // width of a star image
  double jitter_px = 0.5;              // rms image motion over one seeing time
  double seeing_time_s = 0.1;          // time over which the image motion changes
  double vignetting = 0.3;             // light lost at the frame's corners
  int dust_count = 4;                  // dust shadows ("doughnuts")
  double dust_depth = 0.15;            // light lost inside a shadow
};

struct Star {
  double x = 0.0;  // frame X of the image centre with no pointing error
  double y = 0.0;
  double e_per_s = 0.0;
};

inline constexpr int sky_track_points_max = 256;

// The error function from a table with linear interpolation between its points: a
// star image needs two dozen of them per star each time light is collected, and the
// library's erf would be most of a guiding run's time. Within 2e-7 of erf.
class ErfTable {
 public:
  ErfTable();
  double operator()(double z) const;

 private:
  static constexpr double z_max = 4.5;  // erf is 1 to within 2e-10 beyond
  static constexpr int points_per_unit = 1024;
  std::vector<double> values_;
};

class Sky {
 public:
  Sky(const SkyConfig& config, SimScene scene, uint32_t seed);

  bool has_light() const { return scene_ != SimScene::dark; }
  // How many pointing samples an interval of duration_s is rendered with.
  int track_points(double duration_s) const;
  // The electrons collected over duration_s, written to electrons (frame order), the
  // interval cut into equal parts, one per pointing error in track.
  void collect(double duration_s, std::span<const Offset> track, float* electrons);

  const std::vector<Star>& stars() const { return stars_; }
  // Fraction of the light that the optics let through at image pixel (x, y).
  float transmission(int x, int y) const;

 private:
  void add_star(double cx, double cy, double electrons_total, float* out) const;

  SkyConfig config_;
  SimScene scene_;
  ErfTable erf_;
  Random jitter_;
  std::vector<Star> stars_;
  std::vector<float> transmission_;     // frame order
  std::vector<float> background_rate_;  // frame order, electrons per second
};

}  // namespace ccd::sim
