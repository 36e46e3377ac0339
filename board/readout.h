#pragma once
// CCD readouts (full double-sampled, live full frame, live sub-frame), the live
// display mapping and the copy of a frame into the board's frame store; exposure
// timing and CCD clearing.

#include <cstdint>

#include "app/frames.h"
#include "board/board.h"

namespace ccd {

struct Station;

// Full readout into frame; on no_answer the frame keeps its previous contents.
BoardResult ccd_read_frame(Station& s, Frame& frame);
BoardResult live_full_frame(Station& s, int16_t mode256);
BoardResult live_sub_frame(Station& s, int16_t mode256);
uint8_t live_level(const Board& board, int16_t raw_sample);
void load_frame_store(Station& s, const Frame& frame);
void live_cell_16(Station& s, int16_t x, int16_t y, int16_t level);
void live_cell_256(Station& s, int16_t x, int16_t y, int16_t level);

void ccd_clear(Board& board);
void integrate(Station& s, int32_t exposure_hundredths);
void shuttered_exposure(Station& s, int32_t exposure_hundredths);

}  // namespace ccd
