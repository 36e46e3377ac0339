// Speed of the board driver over the simulated board: a full double-sampled readout
// and a live full-frame pass without screen drawing.
#include <benchmark/benchmark.h>

#include "board/readout.h"
#include "support/test_station.h"

namespace ccd {
namespace {

testing::RigOptions rig_options(bool frame_store_only) {
  testing::RigOptions options;
  options.sim.frame_store_only = frame_store_only;
  return options;
}

void BM_FullReadout(benchmark::State& state) {
  testing::TestRig rig(rig_options(false));
  Station& s = rig.station();
  init_board(s.board);
  shutter_close(s.board);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ccd_read_frame(s.board, s.frames[1]));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(frame_pixels));
}
BENCHMARK(BM_FullReadout)->Unit(benchmark::kMillisecond);

void BM_LiveFullFrameStoreOnly(benchmark::State& state) {
  testing::TestRig rig(rig_options(true));
  Station& s = rig.station();
  init_board(s.board);
  shutter_close(s.board);
  s.board.live_shift = 4;
  // Each pass reads a fresh 0.01 s exposure, as in a focus loop; the exposure is not
  // timed.
  for (auto _ : state) {
    state.PauseTiming();
    testing::shuttered_exposure_shown(s, 1);
    state.ResumeTiming();
    benchmark::DoNotOptimize(testing::live_full_frame_on_screen(s, 0));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(frame_pixels));
}
BENCHMARK(BM_LiveFullFrameStoreOnly)->Unit(benchmark::kMillisecond);

// A live pass as the focus loops run it, every pixel drawn on the screen: 3 x 2 dither
// cells in 16 colours (argument 0), one palette pixel in 256 colours (argument 1).
void BM_LiveFullFrameDrawn(benchmark::State& state) {
  const int16_t mode256 = static_cast<int16_t>(state.range(0));
  testing::RigOptions options = rig_options(false);
  options.adapter = mode256 ? Adapter::vga : Adapter::ega;
  testing::TestRig rig(options);
  rig.start();
  Station& s = rig.station();
  s.board.live_shift = 4;
  for (auto _ : state) {
    benchmark::DoNotOptimize(testing::live_full_frame_on_screen(s, mode256));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(frame_pixels));
}
BENCHMARK(BM_LiveFullFrameDrawn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ShutteredExposureOneSecond(benchmark::State& state) {
  testing::TestRig rig;
  Station& s = rig.station();
  init_board(s.board);
  for (auto _ : state) {
    testing::shuttered_exposure_shown(s, 100);
    benchmark::DoNotOptimize(ccd_read_frame(s.board, s.frames[1]));
  }
}
BENCHMARK(BM_ShutteredExposureOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ccd
