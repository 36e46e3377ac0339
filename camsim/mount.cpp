/*
 * Sums steady drift, periodic error and guide motion into one image offset; motion under past
 * inputs is banked in guided_, and that of the current inputs is worked out on each query.
 */
#include "camsim/mount.h"

#include <algorithm>
#include <cmath>

namespace ccd::sim {

namespace {
constexpr double two_pi = 6.283185307179586;
}

// Opposite inputs held together cancel out.
Offset Mount::guide_velocity() const {
  const double rate = config_.guide_rate_px_per_s;
  Offset v;
  if (inputs_ & guide_x_down) v.x -= rate;
  if (inputs_ & guide_x_up) v.x += rate;
  if (inputs_ & guide_y_down) v.y -= rate;
  if (inputs_ & guide_y_up) v.y += rate;
  return v;
}

void Mount::set_guide_inputs(uint8_t inputs, double t_s) {
  // Taken before inputs_ changes, since the stretch now ending ran under the old inputs: X up for
  // 3 s at 2 px/s banks 6 px.
  const Offset v = guide_velocity();
  const double active_s = std::max(0.0, t_s - inputs_since_s_);
  guided_.x += v.x * active_s;
  guided_.y += v.y * active_s;
  inputs_ = inputs;
  // Never moves back, so no stretch is banked twice.
  inputs_since_s_ = std::max(t_s, inputs_since_s_);
}

Offset Mount::offset_at(double t_s) const {
  const double minutes = t_s / 60.0;
  const double period_s = config_.periodic_period_s;
  // A period of zero or less switches the periodic term off instead of dividing by it.
  const double periodic =
      period_s > 0.0 ? config_.periodic_px * std::sin(two_pi * t_s / period_s) : 0.0;
  const Offset v = guide_velocity();
  const double active_s = std::max(0.0, t_s - inputs_since_s_);
  return {config_.drift_x_px_per_min * minutes + periodic + guided_.x + v.x * active_s,
          config_.drift_y_px_per_min * minutes + guided_.y + v.y * active_s};
}

}  // namespace ccd::sim
