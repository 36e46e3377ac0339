#pragma once
// The simulated CCD: 165 lines of 192 pixels, a serial register of 6 leading elements
// plus 192, an output node sampled by a 12-bit converter. It collects charge (light
// handed to it, dark current from its temperature), moves charge when clocked, and
// knows nothing of the bus, the sky or the screen.

#include <cstdint>
#include <vector>

#include "camsim/noise.h"

namespace ccd::sim {

struct SensorConfig {
  double gain_e_per_adu = 12.0;   // electrons per converter count
  double full_well_e = 50000.0;   // charge a pixel holds before it spills
  double read_noise_e = 24.0;     // rms noise of one double-sampled pixel
  double reference_adu = 200.0;   // converter level of the reset output node
  double bias_adu = 0.0;          // offset of a signal sample over its reference
  double dark_e_per_s = 100.0;    // dark current at the ambient temperature
  double dark_doubling_c = 6.0;   // dark current doubles every this many degrees
  double ambient_c = 20.0;        // chip temperature with the cooler off
  double cooled_c = -5.0;         // temperature the cooler brings the chip to
  double cooling_time_s = 150.0;  // time constant of the temperature change
  double hot_pixel_fraction = 0.003;
  double hot_pixel_factor = 30.0;  // hottest pixel's dark current, in normal pixels
  double response_spread = 0.01;   // rms pixel-to-pixel sensitivity difference
  // Photon (shot) noise of the collected charge, as a fraction of the physical sqrt(N):
  // 1 is a real chip, 0 makes charge exactly repeatable (for tests that compare readouts).
  double shot_noise = 1.0;
};

inline constexpr int sensor_lines = 165;
inline constexpr int sensor_pixels = 192;
inline constexpr int sensor_leading = 6;
inline constexpr int serial_length = sensor_leading + sensor_pixels;

// How a serial shift treats the output node: replace its charge (the reset gate is
// held open while the charge arrives) or add to the charge already there.
enum class NodeLoad { replace, add };

class Sensor {
 public:
  // reverse_lines: the chip is mounted so that its first line read is image line
  // X = 0 instead of X = 164; light arrives in image order either way.
  Sensor(const SensorConfig& config, uint32_t seed, bool reverse_lines);

  void set_cooler(bool on, double t_s);
  double temperature_c(double t_s) const;

  // Charge of the interval [t0_s, t1_s]: the light (electrons per frame element in
  // frame order; null for none) and the dark current. With antibloom the charge
  // above full well drains away; without, it spills along the pixel's column.
  void integrate(double t0_s, double t1_s, const float* light_e, bool antibloom);

  // Moves the whole image area one line towards the serial register; the nearest
  // line adds into the serial register, which first moves up what it still holds.
  void transfer_line();
  // The next serial element moves onto the output node.
  void shift_serial(NodeLoad load);
  void reset_node() {
    node_e_ = 0.0f;
    node_uncounted_e_ = 0.0f;
    node_loaded_ = false;
  }
  // A 12-bit conversion of the output node, with read noise; the photon noise of the
  // node's charge is drawn at its first conversion.
  uint16_t convert();

  // Charge in the pixel at image position (x, y), for tests.
  float charge_e(int x, int y) const;

 private:
  int physical_line(int x) const { return reverse_lines_ ? x : sensor_lines - 1 - x; }
  size_t slot_of(int line) const;
  double dark_seconds(double t0_s, double t1_s) const;
  void drain_or_spill(bool antibloom);
  void spill_column(int pixel);
  void move_serial_up();
  void add_nearest_line_to_serial();
  void count_node_charge();

  SensorConfig config_;
  bool reverse_lines_;
  // Temperature: relaxing from temperature_at_change_c towards target_c since change_s.
  double target_c_;
  double temperature_at_change_c_;
  double change_s_ = 0.0;
  // Image area as a ring of lines: physical line L sits in slot (line_head_ + L) % 165.
  std::vector<float> wells_e_;
  size_t line_head_ = 0;
  // How many of the lines furthest from the register hold no charge at all. Once it
  // is all 165, the nearest line is empty too and a transfer moves no pixel.
  int empty_lines_ = sensor_lines;
  // Per physical pixel (line * 192 + pixel): dark current factor and light response.
  std::vector<float> dark_factor_;
  std::vector<float> response_;
  std::vector<uint8_t> column_full_;
  std::vector<float> serial_e_;
  size_t serial_head_ = 0;
  // Elements from here to the register's end hold no charge.
  size_t serial_end_ = 0;
  // The node's charge: counted (its photon noise drawn) and not yet counted.
  float node_e_ = 0.0f;
  float node_uncounted_e_ = 0.0f;
  bool node_loaded_ = false;
  float sample_noise_adu_;
  float electrons_per_adu_;
  // The converter's levels as the float sums of a conversion use them, cut once.
  float reference_adu_;
  float bias_adu_;
  GaussianTable noise_;
};

}  // namespace ccd::sim
