#pragma once
// CCD readouts (full double-sampled, live full frame, live sub-frame), the live
// display mapping and the copy of a frame into the board's frame store; exposure
// timing and CCD clearing.

#include <cstdint>

#include "board/board.h"
#include "core/exposure_progress.h"
#include "core/frames.h"
#include "core/live_sink.h"

namespace ccd {

// The chip as the driver clocks it: 165 lines; each line transfer yields 6 leading
// serial elements and then the line's 192 pixels, one per shift.
inline constexpr int ccd_lines = 165;
inline constexpr int line_pixels = 192;
inline constexpr int leading_elements = 6;

// One double-sampled pixel from its signal and reference samples (both cut to 12
// bits): max(0, min(4095, signal + 100) - reference).
uint16_t double_sampled_value(uint16_t signal_sample, uint16_t reference_sample);
// One pixel read with two samples: reference sample after reference_phase, signal
// sample after signal_phase, each between the busy and ready handshakes.
BoardResult read_double_sampled_pixel(Board& board, uint16_t& value);

// Every readout runs with antibloom off and the give-up flag cleared: begin_readout
// writes that control word and returns the saved one; end_readout writes the saved
// word back and passes the readout's result through.
uint16_t begin_readout(Board& board);
BoardResult end_readout(Board& board, uint16_t saved_control_word, BoardResult result);
// Whether the board reads the lines in reverse order (status bit 0x04).
bool lines_reversed(Board& board);

// Full readout with two samples per pixel into frame. On no_answer the frame keeps
// its previous contents; either way control_word is written back at the end.
BoardResult ccd_read_frame(Board& board, Frame& frame);
// One live pass (single sample per pixel) to the frame store and, unless the board's
// status bit 0x01 says otherwise, to the sink. mode256 == 1: 256-colour levels.
BoardResult live_full_frame(Board& board, LiveSink& sink, int16_t mode256);
BoardResult live_sub_frame(Board& board, LiveSink& sink, int16_t mode256);
// Display value 0..255 of a raw live sample, from live_offset and live_shift.
uint8_t live_level(const Board& board, int16_t raw_sample);
void load_frame_store(Board& board, const Frame& frame);

// 384 x (two line transfers, two serial shifts), no handshake, no delay.
void ccd_clear(Board& board);
// Waits the exposure on the program clock, reporting the countdown and the clicks to
// progress, shifting the serial register once a second and 192 times at the end.
void integrate(Board& board, int32_t exposure_hundredths, ExposureProgress& progress);
// ccd_clear, shutter open, integrate, shutter close (with its 40 ms settle).
void shuttered_exposure(Board& board, int32_t exposure_hundredths, ExposureProgress& progress);

}  // namespace ccd
