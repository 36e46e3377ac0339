#include "camsim/sensor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ccd::sim {

namespace {

constexpr size_t area_size = static_cast<size_t>(sensor_lines) * sensor_pixels;
// The temperature curve is integrated in steps of at most this length.
constexpr double temperature_step_s = 5.0;
constexpr int temperature_steps_max = 512;

std::vector<float> make_dark_factors(const SensorConfig& config, Random& random) {
  std::vector<float> factors(area_size, 1.0f);
  for (float& f : factors) {
    if (random.uniform() >= config.hot_pixel_fraction) continue;
    // Hot pixels spread over a decade up to the hottest, and are at least twice as hot
    // as a normal pixel unless the hottest is cooler than that.
    const double decades = random.uniform(0.0, 1.0);
    const double least = std::min(2.0, config.hot_pixel_factor);
    f = static_cast<float>(std::max(least, config.hot_pixel_factor / std::pow(10.0, decades)));
  }
  return factors;
}

std::vector<float> make_responses(const SensorConfig& config, Random& random) {
  std::vector<float> responses(area_size, 1.0f);
  for (float& r : responses) {
    r = static_cast<float>(std::max(0.0, 1.0 + config.response_spread * random.gaussian()));
  }
  return responses;
}

// The per-line loops below take their arrays as restrict pointers (the lines never
// overlap), so that the compiler adds four pixels at a time; the sums are the same
// float operations in the same order as one pixel at a time.
void add_dark_line(float* __restrict well, const float* __restrict dark_factor, float dark_e) {
  for (int j = 0; j < sensor_pixels; ++j) well[j] += dark_e * dark_factor[j];
}

void add_lit_line(float* __restrict well, const float* __restrict dark_factor,
                  const float* __restrict light, const float* __restrict response, float dark_e) {
  for (int j = 0; j < sensor_pixels; ++j)
    well[j] += dark_e * dark_factor[j] + light[j] * response[j];
}

bool any_over_full(const float* __restrict well, float full) {
  int over = 0;
  for (int j = 0; j < sensor_pixels; ++j) over |= well[j] > full ? 1 : 0;
  return over != 0;
}

void mark_full_columns(const float* well, float full, uint8_t* column_full) {
  for (int j = 0; j < sensor_pixels; ++j) {
    if (well[j] > full) column_full[j] = 1;
  }
}

}  // namespace

Sensor::Sensor(const SensorConfig& config, uint32_t seed, bool reverse_lines)
    : config_(config),
      reverse_lines_(reverse_lines),
      target_c_(config.ambient_c),
      temperature_at_change_c_(config.ambient_c),
      wells_e_(area_size, 0.0f),
      column_full_(sensor_pixels, 0),
      serial_e_(serial_length, 0.0f),
      // Each of the two samples of a pixel carries 1/sqrt(2) of the pixel's read noise.
      sample_noise_adu_(
          static_cast<float>(config.read_noise_e / config.gain_e_per_adu / std::sqrt(2.0))),
      electrons_per_adu_(static_cast<float>(1.0 / config.gain_e_per_adu)),
      reference_adu_(static_cast<float>(config.reference_adu)),
      bias_adu_(static_cast<float>(config.bias_adu)),
      noise_(seed ^ 0x5EED0001u) {
  Random random(seed ^ 0x5EED0002u);
  dark_factor_ = make_dark_factors(config, random);
  response_ = make_responses(config, random);
}

void Sensor::set_cooler(bool on, double t_s) {
  temperature_at_change_c_ = temperature_c(t_s);
  change_s_ = t_s;
  target_c_ = on ? config_.cooled_c : config_.ambient_c;
}

double Sensor::temperature_c(double t_s) const {
  const double elapsed_s = std::max(0.0, t_s - change_s_);
  const double tau_s = std::max(config_.cooling_time_s, 1e-6);
  return target_c_ + (temperature_at_change_c_ - target_c_) * std::exp(-elapsed_s / tau_s);
}

// Seconds of dark current at the ambient temperature that the interval is worth.
double Sensor::dark_seconds(double t0_s, double t1_s) const {
  const double span_s = t1_s - t0_s;
  if (span_s <= 0.0) return 0.0;
  const int steps = std::clamp(static_cast<int>(std::ceil(span_s / temperature_step_s)), 1,
                               temperature_steps_max);
  const double step_s = span_s / steps;
  double sum = 0.0;
  for (int i = 0; i < steps; ++i) {
    const double t = t0_s + (i + 0.5) * step_s;
    sum += std::exp2((temperature_c(t) - config_.ambient_c) / config_.dark_doubling_c);
  }
  return sum * step_s;
}

size_t Sensor::slot_of(int line) const {
  return (line_head_ + static_cast<size_t>(line)) % sensor_lines;
}

void Sensor::integrate(double t0_s, double t1_s, const float* light_e, bool antibloom) {
  const auto dark_e = static_cast<float>(config_.dark_e_per_s * dark_seconds(t0_s, t1_s));
  const auto full = static_cast<float>(config_.full_well_e);
  bool any_full = false;
  std::fill(column_full_.begin(), column_full_.end(), 0);
  for (int line = 0; line < sensor_lines; ++line) {
    float* well = wells_e_.data() + slot_of(line) * sensor_pixels;
    const size_t physical = static_cast<size_t>(line) * sensor_pixels;
    const int frame_row = reverse_lines_ ? sensor_lines - 1 - line : line;
    if (light_e) {
      const float* light = light_e + static_cast<size_t>(frame_row) * sensor_pixels;
      add_lit_line(well, &dark_factor_[physical], light, &response_[physical], dark_e);
    } else {
      add_dark_line(well, &dark_factor_[physical], dark_e);
    }
    if (any_over_full(well, full)) {
      mark_full_columns(well, full, column_full_.data());
      any_full = true;
    }
  }
  // Every well has taken charge.
  empty_lines_ = 0;
  if (any_full) drain_or_spill(antibloom);
}

void Sensor::drain_or_spill(bool antibloom) {
  const auto full = static_cast<float>(config_.full_well_e);
  for (int j = 0; j < sensor_pixels; ++j) {
    if (!column_full_[static_cast<size_t>(j)]) continue;
    if (!antibloom) {
      spill_column(j);
      continue;
    }
    // The antiblooming gate drains everything above full well.
    for (int line = 0; line < sensor_lines; ++line) {
      float& w = wells_e_[slot_of(line) * sensor_pixels + static_cast<size_t>(j)];
      w = std::min(w, full);
    }
  }
}

// Charge above full well spills half each way along the column, filling the
// neighbouring wells in turn; what reaches the chip's edge is lost.
void Sensor::spill_column(int pixel) {
  const auto full = static_cast<float>(config_.full_well_e);
  float* column[sensor_lines];
  float excess[sensor_lines];
  for (int line = 0; line < sensor_lines; ++line) {
    column[line] = &wells_e_[slot_of(line) * sensor_pixels + static_cast<size_t>(pixel)];
    excess[line] = std::max(0.0f, *column[line] - full);
    *column[line] = std::min(*column[line], full);
  }
  float carry = 0.0f;
  for (int line = 0; line < sensor_lines; ++line) {
    const float room = full - *column[line];
    const float taken = std::min(room, carry);
    *column[line] += taken;
    carry = carry - taken + 0.5f * excess[line];
  }
  carry = 0.0f;
  for (int line = sensor_lines - 1; line >= 0; --line) {
    const float room = full - *column[line];
    const float taken = std::min(room, carry);
    *column[line] += taken;
    carry = carry - taken + 0.5f * excess[line];
  }
}

void Sensor::transfer_line() {
  move_serial_up();
  // A line of an empty image area adds nothing to the register: a chip being cleared
  // moves no charge once its last charged line has left.
  if (empty_lines_ < sensor_lines) {
    add_nearest_line_to_serial();
    ++empty_lines_;
  }
  // The emptied slot becomes the line furthest from the register.
  line_head_ = (line_head_ + 1) % sensor_lines;
}

// What the serial register still holds moves up to its start. Only the elements
// before serial_end_ can hold charge, so only they are moved or emptied.
void Sensor::move_serial_up() {
  if (serial_head_ == 0) return;
  const size_t head = std::min(serial_head_, serial_end_);
  const size_t kept = serial_end_ - head;
  std::memmove(serial_e_.data(), serial_e_.data() + head, kept * sizeof(float));
  std::fill(serial_e_.begin() + static_cast<std::ptrdiff_t>(kept),
            serial_e_.begin() + static_cast<std::ptrdiff_t>(serial_end_), 0.0f);
  serial_end_ = kept;
  serial_head_ = 0;
}

void Sensor::add_nearest_line_to_serial() {
  float* __restrict nearest = wells_e_.data() + line_head_ * sensor_pixels;
  float* __restrict serial_pixels = serial_e_.data() + sensor_leading;
  for (int j = 0; j < sensor_pixels; ++j) {
    serial_pixels[j] += nearest[j];
    nearest[j] = 0.0f;
  }
  serial_end_ = serial_length;
}

void Sensor::shift_serial(NodeLoad load) {
  float charge = 0.0f;
  if (serial_head_ < static_cast<size_t>(serial_length)) {
    charge = serial_e_[serial_head_];
    serial_e_[serial_head_] = 0.0f;
    ++serial_head_;
  }
  if (load == NodeLoad::replace) node_e_ = 0.0f;
  node_uncounted_e_ = load == NodeLoad::add ? node_uncounted_e_ + charge : charge;
  node_loaded_ = true;
}

// The charge a pixel collected is counted photons and thermal electrons, with their
// Poisson spread of sqrt(N), drawn as a normal spread. It is drawn once the charge is
// sampled, for all the charge that reached the node since the last sample at once:
// charge binned in the serial register spreads as one sum, and the charge a clear
// throws away is never drawn at all.
void Sensor::count_node_charge() {
  float charge = node_uncounted_e_;
  node_uncounted_e_ = 0.0f;
  const auto shot = static_cast<float>(config_.shot_noise);
  if (shot > 0.0f) charge = std::max(0.0f, charge + shot * std::sqrt(charge) * noise_.next());
  node_e_ += charge;
}

uint16_t Sensor::convert() {
  if (node_uncounted_e_ > 0.0f) count_node_charge();
  float level = reference_adu_ + node_e_ * electrons_per_adu_;
  if (node_loaded_) level += bias_adu_;
  level += sample_noise_adu_ * noise_.next();
  if (level <= 0.0f) return 0;
  if (level >= 4095.0f) return 4095;
  return static_cast<uint16_t>(level + 0.5f);
}

float Sensor::charge_e(int x, int y) const {
  const int line = physical_line(x);
  const int pixel = sensor_pixels - 1 - y;
  return wells_e_[slot_of(line) * sensor_pixels + static_cast<size_t>(pixel)];
}

}  // namespace ccd::sim
