#include "host_runs/focus_passes.h"

#include <cstdio>
#include <string>

#include "app/startup.h"
#include "app/station.h"
#include "camsim/sim_board.h"
#include "host/host_texts.h"
#include "platform/key_script.h"

namespace ccd::bench {

namespace {

FocusRun counted_run(int status, const ShutterCount& count) {
  FocusRun run;
  run.status = status;
  run.passes = static_cast<int>(count.openings);
  if (count.openings >= 2 && count.last_us > count.first_us) {
    run.passes_per_s = static_cast<double>(count.openings - 1) * 1e6 /
                       static_cast<double>(count.last_us - count.first_us);
  }
  return run;
}

}  // namespace

HostOptions focus_loop_options(bool headless, uint32_t loop_ms) {
  const std::string script =
      "Down Down Enter\n"
      "Down Down Down Down Down Down Enter \"0.01\" Enter\n"
      "Up Up Enter wait:" +
      std::to_string(loop_ms) +
      " Space\n"
      "wait:200 Alt-X\n";
  HostOptions options;
  options.headless = headless;
  options.clock = ClockKind::real;
  options.keys_path = "(focus loop script)";
  ScriptError error;
  if (parse_key_script(script, options.key_script, error) == ScriptLoad::failed)
    std::fprintf(stderr, "focus loop script: %s\n",
                 key_script_message(messages_en.command_line, error).c_str());
  return options;
}

FocusRun run_focus_loop(HostEntry host, const HostOptions& options) {
  FocusRun result;
  StationRunner run = [&result](Platform& platform, PortBus& bus) {
    Station station(platform, bus, messages_en);
    const int status = run_station(station, "ccdstation", {});
    // Without a port trace the host hands the station the simulated board itself.
    const auto* board = dynamic_cast<const SimBoard*>(&bus);
    result = counted_run(status, board ? board->shutter_count() : ShutterCount{});
    return status;
  };
  result.status = host(options, run);
  return result;
}

void measure_focus_passes(benchmark::State& state, HostEntry host, bool headless, uint32_t loop_ms,
                          const char* no_loop) {
  const HostOptions options = focus_loop_options(headless, loop_ms);
  double rate_sum = 0.0;
  int passes = 0;
  for (auto _ : state) {
    const FocusRun run = run_focus_loop(host, options);
    if (run.status != 0 || run.passes < 2) {
      state.SkipWithError(no_loop);
      return;
    }
    rate_sum += run.passes_per_s;
    passes += run.passes;
  }
  state.counters["passes_per_s"] = rate_sum / static_cast<double>(state.iterations());
  state.counters["passes"] = passes;
}

}  // namespace ccd::bench
