// Speed of the frame operations on one whole frame of realistic values, and the pass
// rate of the focus loop on the simulated board with the real clock.
#include <benchmark/benchmark.h>

#include "acquire/acquire.h"
#include "app/startup.h"
#include "app/station.h"
#include "camsim/sim_board.h"
#include "process/frame_math.h"
#include "support/fake_keyboard.h"
#include "support/test_station.h"

namespace ccd {
namespace {

// Frames as the station has them: a bias, a dark, a flat scaled to 2048 and a 10 s sky
// exposure, all read from the simulated camera once (the flat in front of its lit
// screen).
struct RealisticFrames {
  Frame bias{};
  Frame dark{};
  Frame flat{};
  Frame sky{};
};

const RealisticFrames& realistic_frames() {
  static const RealisticFrames frames = [] {
    RealisticFrames f;
    testing::RigOptions flat_options;
    flat_options.sim.scene = SimScene::flat;
    testing::TestRig flat_rig(flat_options);
    flat_rig.start();
    get_bias_data(flat_rig.station());
    get_flat_field(flat_rig.station());
    f.flat = flat_rig.station().frames[flat_frame];
    testing::TestRig sky_rig;
    sky_rig.start();
    Station& s = sky_rig.station();
    get_bias_data(s);
    s.settings.therm_exposure = 1000;
    get_therm_data(s);
    s.settings.exposure_time = 1000;
    make_exposure(s);
    f.bias = s.frames[bias_frame];
    f.dark = s.frames[thermal_frame];
    f.sky = s.frames[1];
    return f;
  }();
  return frames;
}

// An operation on a fresh copy of the sky each iteration, with the other frame it needs.
// The copy is not timed; pausing the timer for it adds about a microsecond. Goal: 50 us a frame for
// the arithmetic and the corrections, 100 us for the log rescale.
template <typename Op>
void run_on_sky(benchmark::State& state, const Frame& other, Op op) {
  const Frame& sky = realistic_frames().sky;
  Frame work{};
  for (auto _ : state) {
    state.PauseTiming();
    work = sky;
    state.ResumeTiming();
    op(other, work);
    benchmark::DoNotOptimize(work.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t{frame_pixels});
}

const Frame& dark() { return realistic_frames().dark; }
const Frame& flat() { return realistic_frames().flat; }
const Frame& bias() { return realistic_frames().bias; }

void BM_copy(benchmark::State& st) { run_on_sky(st, dark(), copy_values); }
void BM_add_clipped(benchmark::State& st) {
  run_on_sky(st, dark(), [](const Frame& s, Frame& d) { add_values(s, d, Clipping::on); });
}
void BM_add_wrapped(benchmark::State& st) {
  run_on_sky(st, dark(), [](const Frame& s, Frame& d) { add_values(s, d, Clipping::off); });
}
void BM_subtract_clipped(benchmark::State& st) {
  run_on_sky(st, bias(), [](const Frame& s, Frame& d) { subtract_values(s, d, Clipping::on); });
}
void BM_subtract_wrapped(benchmark::State& st) {
  run_on_sky(st, bias(), [](const Frame& s, Frame& d) { subtract_values(s, d, Clipping::off); });
}
void BM_average(benchmark::State& st) { run_on_sky(st, dark(), average_values); }
void BM_flat_correct(benchmark::State& st) {
  run_on_sky(st, flat(), [](const Frame& f, Frame& d) { divide_by_flat(d, f); });
}
void BM_thermal_correct(benchmark::State& st) {
  run_on_sky(st, dark(), [](const Frame& t, Frame& d) { subtract_thermal(d, t); });
}
void BM_log_rescale(benchmark::State& st) {
  run_on_sky(st, dark(), [](const Frame&, Frame& d) { log_values(d); });
}
void BM_stretch(benchmark::State& st) {
  run_on_sky(st, dark(), [](const Frame&, Frame& d) { stretch_values(d, 1200, 100); });
}

BENCHMARK(BM_copy);
BENCHMARK(BM_add_clipped);
BENCHMARK(BM_add_wrapped);
BENCHMARK(BM_subtract_clipped);
BENCHMARK(BM_subtract_wrapped);
BENCHMARK(BM_average);
BENCHMARK(BM_flat_correct);
BENCHMARK(BM_thermal_correct);
BENCHMARK(BM_log_rescale);
BENCHMARK(BM_stretch);

// Passes per second of the full-frame focus loop at a focus time of 0.01 s, on the
// simulated board and the real (sleeping) clock.
void BM_focus_pass_rate(benchmark::State& state) {
  constexpr int passes = 20;
  RealClock clock;
  Graphics graphics;
  SilentSpeaker speaker;
  Transcript transcript{Transcript::Memory::not_kept};
  SimBoard sim({}, clock);
  int64_t total_passes = 0;
  for (auto _ : state) {
    // Quiet for as many polls as there are passes, then one Esc.
    testing::FakeKeyboard keyboard(clock, testing::OutOfKeys::nothing_waiting,
                                   testing::AlertWait::dismisses);
    keyboard.quiet_polls = passes;
    keyboard.push(key::esc);
    Platform platform{graphics, keyboard, speaker, clock, transcript};
    Station s(platform, sim, messages_en);
    state.PauseTiming();
    start_station(s, "ccdstation", {});
    s.settings.focus_time = 1;
    state.ResumeTiming();
    full_frame_focus(s);
    total_passes += passes;
  }
  state.counters["passes_per_s"] =
      benchmark::Counter(static_cast<double>(total_passes), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_focus_pass_rate)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace ccd
