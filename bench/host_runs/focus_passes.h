#pragma once
// The full-frame focus loop run by a whole host (headless or window) on the real clock,
// driven by a key script as a user would drive it, with the passes counted where they
// happen: on the simulated board, as shutter openings. The board counts them itself,
// so that the count adds nothing to the port accesses of a pass.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "host/host_options.h"
#include "host/host_session.h"

namespace ccd::bench {

struct FocusRun {
  int status = 0;  // the host's exit status
  int passes = 0;
  // Openings per second of program time (real time here) between the first and the
  // last one: whole passes only, without the key script's way into the loop and out.
  double passes_per_s = 0.0;
};

using HostEntry = int (*)(const HostOptions& options, const StationRunner& run);

// From the main menu: EXPOSE, the focus time (" Spd:" under "Sub-frm focus") set to
// 0.01 s, "Full-frm focus" for loop_ms of program time, then Space ends the loop and
// Alt-X the station.
HostOptions focus_loop_options(bool headless, uint32_t loop_ms);

// Runs the station once in the host over the options' key script, counting the passes.
FocusRun run_focus_loop(HostEntry host, const HostOptions& options);

// The benchmark of a host's focus loop, loop_ms long each iteration: the mean passes per
// second and the passes as counters; no_loop is the error of a run that did not loop.
void measure_focus_passes(benchmark::State& state, HostEntry host, bool headless, uint32_t loop_ms,
                          const char* no_loop);

}  // namespace ccd::bench
