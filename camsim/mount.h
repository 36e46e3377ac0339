#pragma once
// The simulated telescope mount: where its pointing error puts the star images, in
// frame pixels. The error grows with a steady drift and a periodic error of the drive,
// and changes while a guide input is active. It knows nothing of the bus or the chip.

#include <cstdint>

namespace ccd::sim {

struct MountConfig {
  double drift_x_px_per_min = 0.6;  // steady drift of the image along frame X
  double drift_y_px_per_min = 0.8;  // and along frame Y
  double periodic_px = 3.0;         // amplitude of the drive's periodic error (along X)
  double periodic_period_s = 480.0;
  double guide_rate_px_per_s = 2.0;  // image speed while a guide input is active
};

// Guide inputs, as the board's guide lines drive them (bit values of guide_port).
inline constexpr uint8_t guide_x_down = 0x08;  // image towards decreasing X
inline constexpr uint8_t guide_x_up = 0x04;    // towards increasing X
inline constexpr uint8_t guide_y_down = 0x02;  // towards decreasing Y
inline constexpr uint8_t guide_y_up = 0x01;    // towards increasing Y

struct Offset {
  double x = 0.0;
  double y = 0.0;
};

class Mount {
 public:
  explicit Mount(const MountConfig& config) : config_(config) {}

  // The active guide inputs from time t_s on (t_s never earlier than the last call).
  void set_guide_inputs(uint8_t inputs, double t_s);
  // Pointing error at t_s (not earlier than the last set_guide_inputs).
  Offset offset_at(double t_s) const;

 private:
  Offset guide_velocity() const;

  MountConfig config_;
  uint8_t inputs_ = 0;
  double inputs_since_s_ = 0.0;
  Offset guided_;  // what the guide inputs have moved the image, up to inputs_since_s_
};

}  // namespace ccd::sim
