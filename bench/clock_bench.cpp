// Anchor for the focus-loop goal: how late this machine wakes the station's real clock
// from the two waits of a focus pass (10 ms of exposure, then 40 ms of shutter
// settling). Whatever a pass spends beyond its 50 ms is these wake-ups plus its CPU
// time, so the lateness says how much of the 2.6 ms that 19 passes a second leave is
// the machine's own.
#include <benchmark/benchmark.h>

#include "board/readout.h"
#include "camsim/sim_board.h"
#include "platform/clock.h"

namespace ccd {
namespace {

void BM_RealClockPassWakeups(benchmark::State& state) {
  RealClock clock;
  uint64_t late_us = 0;
  for (auto _ : state) {
    for (uint64_t wait_ms : {10u, 40u}) {
      const uint64_t when_us = clock.now_us() + wait_ms * 1000;
      clock.sleep_until_us(when_us);
      late_us += clock.now_us() - when_us;
    }
  }
  state.counters["late_us_per_pass"] =
      benchmark::Counter(static_cast<double>(late_us) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RealClockPassWakeups)->Unit(benchmark::kMillisecond)->Iterations(40)->UseRealTime();

class SilentProgress final : public ExposureProgress {
 public:
  void countdown(int32_t) override {}
  void tick() override {}
};

// The exposure part of a focus pass at 0.01 s through the simulated board on the real
// clock: the clear, the 10 ms exposure, the final shifts and the 40 ms settle. Its
// time beyond 50 ms is the clear, the shifts and the wake-ups; the board's work on the
// shutter writes falls inside the waits.
void BM_RealClockFocusExposure(benchmark::State& state) {
  RealClock clock;
  SimBoard sim(SimConfig{}, clock);
  Board board(sim, clock);
  init_board(board);
  SilentProgress progress;
  uint64_t beyond_us = 0;
  for (auto _ : state) {
    const uint64_t start_us = clock.now_us();
    shuttered_exposure(board, 1, progress);
    beyond_us += clock.now_us() - start_us - 50'000;
  }
  state.counters["beyond_50ms_us"] =
      benchmark::Counter(static_cast<double>(beyond_us) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RealClockFocusExposure)->Unit(benchmark::kMillisecond)->Iterations(40)->UseRealTime();

}  // namespace
}  // namespace ccd
