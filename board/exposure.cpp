// Exposure timing and CCD clearing: the chip is emptied before an exposure, the
// exposure itself is timed on the program clock (its countdown and clicks reported as
// it goes), and the shutter line wraps both.
#include <cstdint>

#include "board/port_program.h"
#include "board/readout.h"

namespace ccd {

namespace {

constexpr int clear_cycles = 384;
constexpr int final_shifts = 192;
constexpr int64_t second_ms = 1000;
// Clicks sound once fewer than ten seconds remain.
constexpr int64_t click_below_ms = 10000;

}  // namespace

void ccd_clear(Board& board) {
  PortProgram cycle(board);
  cycle.transfer_line();
  cycle.transfer_line();
  cycle.shift_pixel();
  cycle.shift_pixel();
  for (int i = 0; i < clear_cycles; ++i) cycle.run(board, nullptr);
}

// The remaining time is kept in 64 bits so that exposures above 214748364 hundredths
// (more than 24 days) cannot overflow; every shorter exposure is timed the same way.
void integrate(Board& board, int32_t exposure_hundredths, ExposureProgress& progress) {
  int64_t remaining_ms = int64_t{exposure_hundredths} * 10;
  while (remaining_ms > second_ms) {
    remaining_ms -= second_ms;
    board.clock->delay_ms(static_cast<uint32_t>(second_ms));
    // One serial shift a second keeps the register from filling with dark charge.
    shift_pixel(board);
    progress.countdown(static_cast<int32_t>(remaining_ms / second_ms));
    if (remaining_ms < click_below_ms) progress.tick();
  }
  if (remaining_ms > 0) board.clock->delay_ms(static_cast<uint32_t>(remaining_ms));
  PortProgram shifts(board);
  for (int i = 0; i < final_shifts; ++i) shifts.shift_pixel();
  shifts.run(board, nullptr);
}

void shuttered_exposure(Board& board, int32_t exposure_hundredths, ExposureProgress& progress) {
  ccd_clear(board);
  shutter_open(board);
  integrate(board, exposure_hundredths, progress);
  shutter_close(board);
}

}  // namespace ccd
