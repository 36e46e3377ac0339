#pragma once
// The full-frame focus loop run by a whole host (headless or window) on the real clock,
// driven by a key script as a user would drive it, with the passes counted where they
// happen: on the port bus, as shutter openings.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "host/host_options.h"
#include "host/host_session.h"
#include "platform/port_bus.h"

namespace ccd::bench {

// Passes the accesses through and notes the real time of every shutter opening: a
// write to the control port that clears the shutter-closed bit after it was set.
class ShutterOpeningCounter final : public PortBus {
 public:
  ShutterOpeningCounter(PortBus& inner, uint16_t control_port);
  void out(uint16_t port, uint8_t value) override;
  uint8_t in(uint16_t port) override { return inner_.in(port); }
  void out_sequence(const PortWrite* writes, size_t count) override;
  // A status poll holds no control write: passed on whole, so that the board answers it
  // as one call as it does without the counter.
  PollOutcome poll_until(const PortPoll& poll, const PollBound& bound,
                         const Clock& clock) override {
    return inner_.poll_until(poll, bound, clock);
  }
  size_t run(std::span<const PortStep> steps, uint8_t* reads, const PollBound& bound,
             const Clock& clock) override;

  int openings() const { return static_cast<int>(opened_at_.size()); }
  // Openings per second of real time between the first and the last one: whole passes
  // only, without the key script's way into the loop and out of it.
  double openings_per_s() const;

 private:
  void note_control_write(uint8_t value);

  using Instant = std::chrono::steady_clock::time_point;
  PortBus& inner_;
  uint16_t control_port_;
  bool shutter_closed_ = true;
  std::vector<Instant> opened_at_;
};

struct FocusRun {
  int status = 0;  // the host's exit status
  int passes = 0;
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
