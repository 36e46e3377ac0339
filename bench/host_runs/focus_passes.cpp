#include "host_runs/focus_passes.h"

#include <cstdio>
#include <string>

#include "app/startup.h"
#include "app/station.h"
#include "board/board.h"
#include "host/host_texts.h"
#include "platform/key_script.h"

namespace ccd::bench {

ShutterOpeningCounter::ShutterOpeningCounter(PortBus& inner, uint16_t control_port)
    : inner_(inner), control_port_(control_port) {}

void ShutterOpeningCounter::out(uint16_t port, uint8_t value) {
  if (port == control_port_) note_control_write(value);
  inner_.out(port, value);
}

// The control writes of a sequence are noted before the sequence goes on whole, so
// that the board's own handling of a run of writes is kept.
void ShutterOpeningCounter::out_sequence(const PortWrite* writes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (writes[i].port == control_port_) note_control_write(writes[i].value);
  }
  inner_.out_sequence(writes, count);
}

// A run's control writes are noted first as well. A run that stops at a poll that gave
// up ends the program's readout, so writes noted past that point make no difference.
size_t ShutterOpeningCounter::run(std::span<const PortStep> steps, uint8_t* reads,
                                  const PollBound& bound, const Clock& clock) {
  for (const PortStep& step : steps) {
    if (step.kind == PortStep::Kind::write && step.port == control_port_)
      note_control_write(step.value);
  }
  return inner_.run(steps, reads, bound, clock);
}

void ShutterOpeningCounter::note_control_write(uint8_t value) {
  const bool closed = (value & control_shutter_closed) != 0;
  if (shutter_closed_ && !closed) opened_at_.push_back(std::chrono::steady_clock::now());
  shutter_closed_ = closed;
}

double ShutterOpeningCounter::openings_per_s() const {
  if (opened_at_.size() < 2) return 0.0;
  const std::chrono::duration<double> span = opened_at_.back() - opened_at_.front();
  return static_cast<double>(opened_at_.size() - 1) / span.count();
}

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
    // The station's default board base: the script gives no -a..-d option.
    ShutterOpeningCounter counter(bus, BoardPorts{}.control_port);
    Station station(platform, counter, messages_en);
    const int status = run_station(station, "ccdstation", {});
    result.passes = counter.openings();
    result.passes_per_s = counter.openings_per_s();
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
