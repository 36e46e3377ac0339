// Placeholder bodies; replaced by the real implementation.
#include "acquire/autoguide.h"

#include "app/station.h"

namespace ccd {

void autoguide_command(Station& /*s*/) {}
void autoguide(Station& /*s*/, int16_t /*x*/, int16_t /*y*/, Frame& /*frame*/) {}
void compute_guide_errors(GuideState& /*guide*/) {}
void prepare_guide_box(Station& /*s*/, int16_t /*x*/, int16_t /*y*/) {}
void measure_guide_box(Station& /*s*/, Frame& /*frame*/) {}

}  // namespace ccd
