// Placeholder bodies; replaced by the real implementation.
#include "acquire/acquire.h"

#include "app/station.h"

namespace ccd {

BoardResult expose_frame(Station& /*s*/, Frame& /*frame*/, int32_t /*exposure_hundredths*/) { return BoardResult::ok; }
void get_bias_data(Station& /*s*/) {}
void get_flat_field(Station& /*s*/) {}
void get_therm_data(Station& /*s*/) {}
void make_exposure(Station& /*s*/) {}
void full_frame_focus(Station& /*s*/) {}
void subframe_focus(Station& /*s*/) {}
void flat_adjust_active(Station& /*s*/) {}
void therm_adjust_active(Station& /*s*/) {}

}  // namespace ccd
