#pragma once
// Operations that change a frame's values in place: the two-frame operations, the flat
// and thermal corrections, the logarithmic rescale and the stretches. 16-bit semantics
// throughout, exactly as the station has always computed them.

#include <cstdint>

#include "core/frames.h"

namespace ccd {

struct Station;

void copy_frame(Station& s, const Frame& source, Frame& dest);
void add_frames(Station& s, const Frame& source, Frame& dest);
void subtract_frames(Station& s, const Frame& source, Frame& dest);
void average_frames(Station& s, const Frame& source, Frame& dest);
// The corrections with the calibration frames 4 (dark), 5 (bias) and 6 (flat); the
// bias comes off with 0 as the floor whatever the Clipping setting says. The history of
// the frame names each calibration frame used that holds more than what start-up put
// there.
void subtract_bias(Station& s, Frame& frame);
void flat_correct(Station& s, Frame& frame);
void thermal_correct(Station& s, Frame& frame);
void log_rescale(Station& s, Frame& frame);
void stretch_linear(Station& s, Frame& frame, uint16_t high, uint16_t low);
void stretch_interactive(Station& s, Frame& frame);

}  // namespace ccd
