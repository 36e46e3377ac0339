// Goal: the full-frame focus loop at a focus time of 0.01 s makes at least 19 passes a
// second in the window host on the real clock (at most 20: each pass waits 10 ms of
// exposure and 40 ms of shutter settling), with the window repainting the live picture.
// Needs a display: run it under Xvfb (xvfb-run -a build/bench/ccd_window_bench). The
// whole window host runs the station over a key script; the passes are the shutter
// openings the simulated board counts, timed on the real clock from the first to the last.
#include <benchmark/benchmark.h>

#include "host/window_host.h"
#include "host_runs/focus_passes.h"

namespace ccd {
namespace {

constexpr uint32_t loop_ms = 5000;

void BM_WindowHostFocusPasses(benchmark::State& state) {
  bench::measure_focus_passes(state, run_window, false, loop_ms,
                              "the focus loop did not run (no display?)");
}
BENCHMARK(BM_WindowHostFocusPasses)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace ccd
