#include "platform/tracing_bus.h"

namespace ccd {

TracingBus::TracingBus(PortBus& inner, std::FILE* file, bool keep)
    : inner_(inner), file_(file), keep_(keep) {}

void TracingBus::out(uint16_t port, uint8_t value) {
  inner_.out(port, value);
  if (file_) std::fprintf(file_, "out 0x%03X 0x%02X\n", port, value);
  if (keep_) accesses_.push_back({true, port, value});
}

uint8_t TracingBus::in(uint16_t port) {
  uint8_t value = inner_.in(port);
  if (file_) std::fprintf(file_, "in 0x%03X 0x%02X\n", port, value);
  if (keep_) accesses_.push_back({false, port, value});
  return value;
}

void TracingBus::out_sequence(const PortWrite* writes, size_t count) {
  if (tracing()) {
    PortBus::out_sequence(writes, count);
  } else {
    inner_.out_sequence(writes, count);
  }
}

PollOutcome TracingBus::poll_until(const PortPoll& poll, const PollBound& bound,
                                   const Clock& clock) {
  if (tracing()) return PortBus::poll_until(poll, bound, clock);
  return inner_.poll_until(poll, bound, clock);
}

// Traced, a run is made access by access so that each one is logged.
size_t TracingBus::run(std::span<const PortStep> steps, uint8_t* reads, const PollBound& bound,
                       const Clock& clock) {
  if (tracing()) return PortBus::run(steps, reads, bound, clock);
  return inner_.run(steps, reads, bound, clock);
}

}  // namespace ccd
