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

// The remaining time is kept in 64 bits so that exposures above 214748364 hundredths
// (more than 24 days) cannot overflow; every shorter exposure is timed the same way.
// Each wait is counted from the end of the step before it, the first from start_us.
void integrate_from(Board& board, uint64_t start_us, int32_t exposure_hundredths,
                    ExposureProgress& progress) {
  int64_t remaining_ms = int64_t{exposure_hundredths} * 10;
  uint64_t step_end_us = start_us;
  const auto wait_ms = [&board, &step_end_us](int64_t ms) {
    board.clock->sleep_until_us(step_end_us + static_cast<uint64_t>(ms) * 1000);
  };
  while (remaining_ms > second_ms) {
    remaining_ms -= second_ms;
    wait_ms(second_ms);
    // One serial shift a second keeps the register from filling with dark charge.
    shift_pixel(board);
    progress.countdown(static_cast<int32_t>(remaining_ms / second_ms));
    if (remaining_ms < click_below_ms) progress.tick();
    step_end_us = board.clock->now_us();
  }
  if (remaining_ms > 0) wait_ms(remaining_ms);
  PortProgram shifts(board);
  for (int i = 0; i < final_shifts; ++i) shifts.shift_pixel();
  shifts.run(board, nullptr);
}

}  // namespace

void ccd_clear(Board& board) {
  PortProgram cycle(board);
  cycle.transfer_line();
  cycle.transfer_line();
  cycle.shift_pixel();
  cycle.shift_pixel();
  for (int i = 0; i < clear_cycles; ++i) cycle.run(board, nullptr);
}

void integrate(Board& board, int32_t exposure_hundredths, ExposureProgress& progress) {
  integrate_from(board, board.clock->now_us(), exposure_hundredths, progress);
}

void shuttered_exposure(Board& board, int32_t exposure_hundredths, ExposureProgress& progress) {
  ccd_clear(board);
  // The exposure starts with the write that opens the shutter: the board's own work on
  // that write is part of it.
  const uint64_t opening_us = board.clock->now_us();
  shutter_open(board);
  integrate_from(board, opening_us, exposure_hundredths, progress);
  shutter_close(board);
}

}  // namespace ccd
