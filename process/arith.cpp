// Placeholder bodies; replaced by the real implementation.
#include "process/arith.h"

#include "app/station.h"

namespace ccd {

void copy_frame(Station& /*s*/, const Frame& /*source*/, Frame& /*dest*/) {}
void add_frames(Station& /*s*/, const Frame& /*source*/, Frame& /*dest*/) {}
void subtract_frames(Station& /*s*/, const Frame& /*source*/, Frame& /*dest*/) {}
void average_frames(Station& /*s*/, const Frame& /*source*/, Frame& /*dest*/) {}
void flat_correct(Station& /*s*/, Frame& /*frame*/) {}
void thermal_correct(Station& /*s*/, Frame& /*frame*/) {}
void log_rescale(Station& /*s*/, Frame& /*frame*/) {}
void stretch_linear(Station& /*s*/, Frame& /*frame*/, uint16_t /*high*/, uint16_t /*low*/) {}
void stretch_interactive(Station& /*s*/, Frame& /*frame*/) {}

}  // namespace ccd
