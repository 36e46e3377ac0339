// The autoguider over the simulated board: the wall time of one box measurement, the
// overhead of a guide cycle in wall time on the real clock, and twenty minutes of
// guiding against the drifting mount on the virtual clock, with the RMS distance of the
// guide star from the box centre, guided and left alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "acquire/autoguide.h"
#include "acquire/guide_rig.h"
#include "app/startup.h"
#include "board/readout.h"
#include "camsim/sim_board.h"
#include "support/fake_keyboard.h"

namespace ccd {
namespace {

using testing::GuideRig;

constexpr int16_t box_x = 90, box_y = 90;
constexpr double box_centre_x = box_x + 3.5, box_centre_y = box_y + 3.5;

void BM_MeasureGuideBox(benchmark::State& state) {
  GuideRig rig;
  rig.start();
  Station& s = rig.station();
  prepare_guide_box(s, box_x, box_y);
  shutter_open(s.board);
  uint64_t program_us = 0;
  for (auto _ : state) {
    const uint64_t before_us = rig.clock().now_us();
    benchmark::DoNotOptimize(measure_guide_box(s, s.frames[1]));
    program_us += rig.clock().now_us() - before_us;
  }
  state.counters["program_us"] =
      benchmark::Counter(static_cast<double>(program_us), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MeasureGuideBox)->Unit(benchmark::kMicrosecond);

// The guide cycle on the real clock, as a real session runs it: each cycle is timed in
// wall time between the key polls at its ends, and its overhead is what it takes beyond
// the 1 s of its twenty 50 ms steps (the chip clears inside the steps, the measurement
// of the box, the message). Goal: the overhead stays a small part of the second, so
// that a guide cycle lasts about the second the mount's corrections are timed for.
void BM_GuideCycleRealClock(benchmark::State& state) {
  constexpr int cycles_per_run = 5;
  double overhead_us = 0.0;
  int cycles = 0;
  for (auto _ : state) {
    RealClock clock;
    Graphics graphics(Adapter::vga);
    testing::FakeKeyboard keyboard(clock, testing::OutOfKeys::nothing_waiting,
                                   testing::AlertWait::dismisses);
    SilentSpeaker speaker;
    Transcript transcript{Transcript::Memory::not_kept};
    SimBoard sim(SimConfig{}, clock);
    Platform platform{graphics, keyboard, speaker, clock, transcript};
    Station s(platform, sim, messages_en);
    start_station(s, "ccdstation", {});
    keyboard.keys = {key::esc};
    keyboard.release_us = UINT64_MAX;
    uint64_t last_poll_us = 0;
    int run_cycles = 0;
    keyboard.on_poll = [&] {
      const uint64_t now_us = clock.now_us();
      if (last_poll_us != 0) {
        overhead_us += static_cast<double>(now_us - last_poll_us) - 1e6;
        ++cycles;
      }
      last_poll_us = now_us;
      if (++run_cycles > cycles_per_run) keyboard.release_us = 0;
    };
    autoguide(s, box_x, box_y, s.active_frame());
  }
  state.counters["overhead_ms"] = cycles ? overhead_us / 1e3 / cycles : 0.0;
}
BENCHMARK(BM_GuideCycleRealClock)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The station straight on the simulated board on the virtual clock, as the program
// assembles it with --clock=virtual: no test bus between them, so that the run costs
// what a session's does.
class SessionRig {
 public:
  SessionRig()
      : graphics_(Adapter::vga),
        sim_(SimConfig{}, clock_),
        platform_{graphics_, keyboard_, speaker_, clock_, transcript_},
        station_(platform_, sim_, messages_en) {}

  void start() { start_station(station_, "ccdstation", {}); }
  Station& station() { return station_; }
  testing::FakeKeyboard& keyboard() { return keyboard_; }
  VirtualClock& clock() { return clock_; }
  SimBoard& sim() { return sim_; }

 private:
  VirtualClock clock_;
  testing::FakeKeyboard keyboard_{clock_, testing::OutOfKeys::nothing_waiting,
                                  testing::AlertWait::dismisses};
  SilentSpeaker speaker_;
  Transcript transcript_{Transcript::Memory::not_kept};
  Graphics graphics_;
  SimBoard sim_;
  Platform platform_;
  Station station_;
};

double star_distance_px(SimBoard& sim) {
  const sim::Star& star = sim.sky().stars().front();
  const sim::Offset offset = sim.star_offset();
  return std::hypot(star.x + offset.x - box_centre_x, star.y + offset.y - box_centre_y);
}

// Twenty minutes on the virtual clock, guided and unguided, as two RMS counters. The
// goal is 600 times real time or more (at most 2 s of wall time for the guided run):
// wall_s is the guided run from building its rig to the end of guiding, and
// x_real_time its program time over that wall time.
void BM_GuideTwentyMinutes(benchmark::State& state) {
  constexpr uint64_t minutes_us = 20ull * 60'000'000;
  double guided_rms = 0.0, unguided_rms = 0.0;
  double wall_s = 0.0, program_s = 0.0;
  for (auto _ : state) {
    const auto wall_start = std::chrono::steady_clock::now();
    SessionRig guided;
    guided.start();
    double sum = 0.0;
    int n = 0;
    auto& kb = guided.keyboard();
    kb.keys = {key::esc};
    kb.release_us = guided.clock().now_us() + minutes_us;
    kb.on_poll = [&] {
      const double d = star_distance_px(guided.sim());
      sum += d * d;
      ++n;
    };
    autoguide(guided.station(), box_x, box_y, guided.station().active_frame());
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall_start;
    wall_s = wall.count();
    program_s = static_cast<double>(guided.clock().now_us()) * 1e-6;
    guided_rms = std::sqrt(sum / std::max(n, 1));

    SessionRig alone;
    alone.start();
    sum = 0.0;
    for (int second = 0; second < 20 * 60; ++second) {
      alone.clock().delay_ms(1000);
      const double d = star_distance_px(alone.sim());
      sum += d * d;
    }
    unguided_rms = std::sqrt(sum / (20 * 60));
  }
  state.counters["guided_rms_px"] = guided_rms;
  state.counters["unguided_rms_px"] = unguided_rms;
  state.counters["wall_s"] = wall_s;
  state.counters["x_real_time"] = wall_s > 0.0 ? program_s / wall_s : 0.0;
}
BENCHMARK(BM_GuideTwentyMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ccd
