// Placeholder bodies; replaced by the real implementation.
#include "board/readout.h"

#include "app/station.h"

namespace ccd {

BoardResult ccd_read_frame(Station& /*s*/, Frame& /*frame*/) { return BoardResult::ok; }
BoardResult live_full_frame(Station& /*s*/, int16_t /*mode256*/) { return BoardResult::ok; }
BoardResult live_sub_frame(Station& /*s*/, int16_t /*mode256*/) { return BoardResult::ok; }
uint8_t live_level(const Board& /*board*/, int16_t /*raw_sample*/) { return {}; }
void load_frame_store(Station& /*s*/, const Frame& /*frame*/) {}
void live_cell_16(Station& /*s*/, int16_t /*x*/, int16_t /*y*/, int16_t /*level*/) {}
void live_cell_256(Station& /*s*/, int16_t /*x*/, int16_t /*y*/, int16_t /*level*/) {}
void ccd_clear(Board& /*board*/) {}
void integrate(Station& /*s*/, int32_t /*exposure_hundredths*/) {}
void shuttered_exposure(Station& /*s*/, int32_t /*exposure_hundredths*/) {}

}  // namespace ccd
