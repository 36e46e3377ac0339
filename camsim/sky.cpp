#include "camsim/sky.h"

#include <algorithm>
#include <cmath>

#include "camsim/image_layout.h"

namespace ccd::sim {

namespace {

constexpr double centre_x = (image_x_size - 1) / 2.0;
constexpr double centre_y = (image_y_size - 1) / 2.0;
constexpr double guide_star_x = 93.6;
constexpr double guide_star_y = 93.4;
constexpr double magnitude_range = 6.0;

// Light through the optics: a smooth fall-off towards the corners.
float vignetting_at(double vignetting, int x, int y) {
  const double dx = x - centre_x, dy = y - centre_y;
  const double corner2 = centre_x * centre_x + centre_y * centre_y;
  return static_cast<float>(1.0 - vignetting * (dx * dx + dy * dy) / corner2);
}

// Out-of-focus dust casts a ring-shaped shadow with a lighter middle.
void add_dust_shadow(std::vector<float>& transmission, double depth, double cx, double cy,
                     double radius) {
  for (int x = 0; x < image_x_size; ++x) {
    for (int y = 0; y < image_y_size; ++y) {
      const double r = std::hypot(x - cx, y - cy);
      if (r >= radius) continue;
      const double shade = r > 0.45 * radius ? depth : 0.4 * depth;
      transmission[image_element(x, y)] *= static_cast<float>(1.0 - shade);
    }
  }
}

std::vector<Star> make_stars(const SkyConfig& config, Random& random) {
  std::vector<Star> stars;
  if (config.star_count <= 0) return stars;
  stars.push_back({guide_star_x, guide_star_y, config.guide_star_e_per_s});
  for (int i = 1; i < config.star_count; ++i) {
    Star star;
    star.x = random.uniform(3.0, image_x_size - 4.0);
    star.y = random.uniform(3.0, image_y_size - 4.0);
    star.e_per_s =
        config.brightest_e_per_s * std::pow(10.0, -0.4 * random.uniform(0.0, magnitude_range));
    stars.push_back(star);
  }
  return stars;
}

// Shares of a star image centred at c (sigma wide) that fall on pixels first,
// first + 1, ... in turn. Neighbouring pixels share an edge, and the edge's error
// function is worked out once for both: p + 0.5 and (p + 1) - 0.5 are the same double.
class PixelShares {
 public:
  PixelShares(const ErfTable& erf, int first, double c, double sigma)
      : erf_(erf), pixel_(first), c_(c), scale_(1.0 / (sigma * std::sqrt(2.0))) {
    lower_ = erf_((first - 0.5 - c_) * scale_);
  }
  double next() {
    const double upper = erf_((pixel_ + 0.5 - c_) * scale_);
    const double share = 0.5 * (upper - lower_);
    lower_ = upper;
    ++pixel_;
    return share;
  }

 private:
  const ErfTable& erf_;
  int pixel_;
  double c_;
  double scale_;
  double lower_ = 0.0;
};

// The background is written, not added onto a cleared buffer: one pass over the frame
// instead of two. The buffers never overlap; as restrict pointers they are filled
// four pixels at a time.
void write_background(const float* __restrict rate, float seconds, float* __restrict electrons) {
  for (size_t e = 0; e < image_pixels; ++e) electrons[e] = rate[e] * seconds;
}

}  // namespace

ErfTable::ErfTable() : values_(static_cast<size_t>(z_max * points_per_unit) + 2) {
  for (size_t i = 0; i < values_.size(); ++i)
    values_[i] = std::erf(static_cast<double>(i) / points_per_unit);
}

// erf is odd; between two points of the table the curve is taken as straight.
double ErfTable::operator()(double z) const {
  const double a = std::abs(z);
  if (a >= z_max) return std::copysign(1.0, z);
  const double position = a * points_per_unit;
  const auto i = static_cast<size_t>(position);
  const double fraction = position - static_cast<double>(i);
  const double value = values_[i] + fraction * (values_[i + 1] - values_[i]);
  return std::copysign(value, z);
}

Sky::Sky(const SkyConfig& config, SimScene scene, uint32_t seed)
    : config_(config),
      scene_(scene),
      jitter_(seed ^ 0x5EED0003u),
      transmission_(image_pixels, 1.0f),
      background_rate_(image_pixels, 0.0f) {
  Random random(seed ^ 0x5EED0004u);
  for (int x = 0; x < image_x_size; ++x) {
    for (int y = 0; y < image_y_size; ++y) {
      transmission_[image_element(x, y)] = vignetting_at(config.vignetting, x, y);
    }
  }
  for (int i = 0; i < config.dust_count; ++i) {
    const double cx = random.uniform(10.0, image_x_size - 10.0);
    const double cy = random.uniform(10.0, image_y_size - 10.0);
    add_dust_shadow(transmission_, config.dust_depth, cx, cy, random.uniform(5.0, 12.0));
  }
  stars_ = make_stars(config, random);
  const double rate = scene == SimScene::flat    ? config.flat_e_per_s
                      : scene == SimScene::stars ? config.background_e_per_s
                                                 : 0.0;
  for (size_t e = 0; e < image_pixels; ++e) {
    background_rate_[e] = static_cast<float>(rate) * transmission_[e];
  }
}

int Sky::track_points(double duration_s) const {
  if (scene_ != SimScene::stars || config_.seeing_time_s <= 0.0) return 1;
  const double parts = std::ceil(duration_s / config_.seeing_time_s);
  return static_cast<int>(std::clamp(parts, 1.0, double{sky_track_points_max}));
}

float Sky::transmission(int x, int y) const { return transmission_[image_element(x, y)]; }

void Sky::collect(double duration_s, std::span<const Offset> track, float* electrons) {
  if (!has_light() || duration_s <= 0.0) {
    std::fill(electrons, electrons + image_pixels, 0.0f);
    return;
  }
  write_background(background_rate_.data(), static_cast<float>(duration_s), electrons);
  if (scene_ != SimScene::stars || track.empty()) return;
  const double part_s = duration_s / static_cast<double>(track.size());
  // Image motion from the seeing averages down over parts longer than the seeing time.
  const double settle = config_.seeing_time_s > 0.0 ? config_.seeing_time_s / part_s : 1.0;
  const double jitter_px = config_.jitter_px * std::sqrt(std::min(1.0, settle));
  for (const Offset& pointing : track) {
    const double jx = jitter_px * jitter_.gaussian();
    const double jy = jitter_px * jitter_.gaussian();
    for (const Star& star : stars_) {
      add_star(star.x + pointing.x + jx, star.y + pointing.y + jy, star.e_per_s * part_s,
               electrons);
    }
  }
}

void Sky::add_star(double cx, double cy, double electrons_total, float* out) const {
  const double sigma = std::max(0.1, config_.seeing_fwhm_px / 2.3548);
  const int reach = static_cast<int>(std::ceil(4.0 * sigma));
  const int x0 = std::max(0, static_cast<int>(std::floor(cx)) - reach);
  const int x1 = std::min(image_x_size - 1, static_cast<int>(std::floor(cx)) + reach + 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(cy)) - reach);
  const int y1 = std::min(image_y_size - 1, static_cast<int>(std::floor(cy)) + reach + 1);
  if (x0 > x1 || y0 > y1) return;
  double share_y[64];
  const int ny = std::min(y1 - y0 + 1, 64);
  PixelShares shares_y(erf_, y0, cy, sigma);
  for (int i = 0; i < ny; ++i) share_y[i] = shares_y.next();
  PixelShares shares_x(erf_, x0, cx, sigma);
  for (int x = x0; x <= x1; ++x) {
    const double electrons_x = shares_x.next() * electrons_total;
    for (int i = 0; i < ny; ++i) {
      const size_t e = image_element(x, y0 + i);
      out[e] += static_cast<float>(electrons_x * share_y[i]) * transmission_[e];
    }
  }
}

}  // namespace ccd::sim
