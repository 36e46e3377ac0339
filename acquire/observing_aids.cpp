#include "acquire/observing_aids.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "core/frames.h"

namespace ccd {

namespace {

constexpr int star_radius = 5;
// A star stands out when its peak is this many times the picture's noise above the
// background, and at least min_star_counts: a flat or empty picture has no star.
constexpr double star_noise_factor = 5.0;
constexpr int min_star_counts = 8;
// The rms of normally spread samples is this many times their median absolute deviation.
constexpr double rms_per_mad = 1.4826;
// A star wider than the moments' radius can hold is measured by its area at half
// maximum, within this many pixels of its peak.
constexpr int widest_star_radius = 30;
// For a round Gaussian star the mean squared distance of its light from the centre is
// twice its variance; the FWHM is 2 sqrt(2 ln 2) sigma.
constexpr double fwhm_per_sigma = 2.3548200450309493;

double rms_of(const std::array<int16_t, GuideErrorHistory::cycles>& errors, size_t count) {
  if (count == 0) return 0.0;
  double sum = 0.0;
  for (size_t i = 0; i < count; ++i) sum += static_cast<double>(errors[i]) * errors[i];
  return std::sqrt(sum / static_cast<double>(count));
}

// Reorders values, which the callers hand over as their own copy.
int16_t median_of(std::vector<int16_t> values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// The rms noise of the samples about their median, from their median absolute
// deviation, which the stars do not pull up.
double noise_of(std::span<const int16_t> samples, int16_t median) {
  std::vector<int16_t> deviations(samples.size());
  std::transform(samples.begin(), samples.end(), deviations.begin(), [median](int16_t v) {
    return static_cast<int16_t>(std::min(std::abs(v - median), 32767));
  });
  return rms_per_mad * median_of(std::move(deviations));
}

size_t brightest_index(std::span<const int16_t> samples) {
  return static_cast<size_t>(std::max_element(samples.begin(), samples.end()) - samples.begin());
}

// sqrt(<r^2> / 2) of the light above the background within the star's radius.
double star_sigma(std::span<const int16_t> samples, int width, int peak_x, int peak_y,
                  int16_t background) {
  const int height = static_cast<int>(samples.size()) / width;
  double light = 0.0;
  double moment = 0.0;
  for (int dy = -star_radius; dy <= star_radius; ++dy) {
    for (int dx = -star_radius; dx <= star_radius; ++dx) {
      const int x = peak_x + dx;
      const int y = peak_y + dy;
      if (x < 0 || y < 0 || x >= width || y >= height ||
          dx * dx + dy * dy > star_radius * star_radius)
        continue;
      const double above = samples[static_cast<size_t>(y * width + x)] - background;
      if (above <= 0) continue;
      light += above;
      moment += above * (dx * dx + dy * dy);
    }
  }
  return light > 0 ? std::sqrt(moment / light / 2.0) : 0.0;
}

// The full width at half maximum from the area of the star's pixels at half its height
// or above, those reached from the peak through one another: a disc of that area has
// that diameter. Within widest_star_radius of the peak.
double half_maximum_width(std::span<const int16_t> samples, int width, int peak_x, int peak_y,
                          int16_t background) {
  const int height = static_cast<int>(samples.size()) / width;
  const int peak = samples[static_cast<size_t>(peak_y * width + peak_x)];
  const double half = background + (peak - background) / 2.0;
  std::vector<uint8_t> seen(samples.size(), 0);
  std::vector<int> open{peak_y * width + peak_x};
  seen[static_cast<size_t>(open.back())] = 1;
  int area = 0;
  while (!open.empty()) {
    const int at = open.back();
    open.pop_back();
    ++area;
    const int x = at % width, y = at / width;
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
      if (std::abs(nx - peak_x) > widest_star_radius || std::abs(ny - peak_y) > widest_star_radius)
        continue;
      const auto next = static_cast<size_t>(ny * width + nx);
      if (seen[next] || samples[next] < half) continue;
      seen[next] = 1;
      open.push_back(static_cast<int>(next));
    }
  }
  return 2.0 * std::sqrt(area / 3.141592653589793);
}

}  // namespace

void GuideErrorHistory::add(int16_t error_1, int16_t error_2) {
  errors_1_[next_] = error_1;
  errors_2_[next_] = error_2;
  next_ = (next_ + 1) % cycles;
  count_ = std::min(count_ + 1, cycles);
}

double GuideErrorHistory::rms_1() const { return rms_of(errors_1_, count_); }
double GuideErrorHistory::rms_2() const { return rms_of(errors_2_, count_); }

std::string GuideErrorHistory::message(std::string_view guiding) const {
  char rows[64];
  std::snprintf(rows, sizeof rows, "\nE %+4d %+4d\nRMS %4.1f %4.1f", errors_1_[last()],
                errors_2_[last()], rms_1(), rms_2());
  return std::string(guiding) + rows;
}

StarMeasure measure_brightest_star(std::span<const int16_t> samples, int width) {
  StarMeasure measure;
  if (samples.empty() || width <= 0) return measure;
  const size_t peak = brightest_index(samples);
  const int16_t background = median_of({samples.begin(), samples.end()});
  const double threshold = std::max(star_noise_factor * noise_of(samples, background),
                                    static_cast<double>(min_star_counts));
  if (samples[peak] - background < threshold) return measure;
  measure.found = true;
  measure.peak = samples[peak];
  const int peak_x = static_cast<int>(peak) % width;
  const int peak_y = static_cast<int>(peak) / width;
  // The moments are the finer measure near focus, but see only star_radius pixels; a
  // wider star (out of focus, or saturated) is measured by its area at half maximum.
  const double area_width = half_maximum_width(samples, width, peak_x, peak_y, background);
  measure.fwhm_px = area_width > star_radius
                        ? area_width
                        : fwhm_per_sigma * star_sigma(samples, width, peak_x, peak_y, background);
  return measure;
}

FocusAidSink::FocusAidSink(LiveSink& picture) : picture_(picture), samples_(frame_pixels, 0) {}

void FocusAidSink::cover(int x, int y) {
  covered_.first_x = std::min(covered_.first_x, x);
  covered_.last_x = std::max(covered_.last_x, x);
  covered_.first_y = std::min(covered_.first_y, y);
  covered_.last_y = std::max(covered_.last_y, y);
}

void FocusAidSink::draw_cells(std::span<const LiveCell> cells, int16_t mode256) {
  picture_.draw_cells(cells, mode256);
  keep_samples(cells);
}

void FocusAidSink::keep_cells(std::span<const LiveCell> cells) {
  picture_.keep_cells(cells);
  keep_samples(cells);
}

// A line's cells may come in two calls, those drawn and those kept to the frame store:
// the line left out is known by its X.
void FocusAidSink::keep_samples(std::span<const LiveCell> cells) {
  if (cells.empty()) return;
  if (skip_first_line_) {
    skip_first_line_ = false;
    skipped_x_ = cells.front().x;
  }
  for (const LiveCell& c : cells) {
    if (c.x == skipped_x_) continue;
    if (c.x < 0 || c.x >= frame_x_size || c.y < 0 || c.y >= frame_y_size) continue;
    samples_[static_cast<size_t>(c.x) * frame_y_size + static_cast<size_t>(c.y)] = c.sample;
    cover(c.x, c.y);
  }
}

void FocusAidSink::begin_pass(FirstLine first_line) {
  std::fill(samples_.begin(), samples_.end(), int16_t{0});
  covered_ = Covered{};
  skip_first_line_ = first_line == FirstLine::holds_skipped_lines;
  skipped_x_ = -1;
}

// Only the samples the pass read count: the unread rest of the frame would otherwise
// pull the background (the median) down to zero.
StarMeasure FocusAidSink::measure() const {
  if (covered_.last_x < 0) return {};
  const int width = covered_.last_y - covered_.first_y + 1;
  std::vector<int16_t> read;
  read.reserve(static_cast<size_t>(width * (covered_.last_x - covered_.first_x + 1)));
  for (int x = covered_.first_x; x <= covered_.last_x; ++x) {
    const auto row = samples_.begin() + x * frame_y_size + covered_.first_y;
    read.insert(read.end(), row, row + width);
  }
  return measure_brightest_star(read, width);
}

std::string focus_message(const StarMeasure& measure) {
  if (!measure.found) return "Peak -\nFWHM -";
  char text[48];
  std::snprintf(text, sizeof text, "Peak %d\nFWHM %.1f px", measure.peak, measure.fwhm_px);
  return text;
}

}  // namespace ccd
