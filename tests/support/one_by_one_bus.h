#pragma once
// A bus that forwards single accesses only: a poll is then made read by read and a
// run access by access, the way a bus without its own shortcuts makes them. Tests put
// it in front of the simulated board to hold the board's shortcuts against it, and
// count the reads it forwards.

#include <cstdint>

#include "platform/port_bus.h"

namespace ccd::testing {

class OneByOneBus final : public PortBus {
 public:
  explicit OneByOneBus(PortBus& inner) : inner_(inner) {}
  void out(uint16_t port, uint8_t value) override { inner_.out(port, value); }
  uint8_t in(uint16_t port) override {
    ++reads;
    return inner_.in(port);
  }

  uint64_t reads = 0;

 private:
  PortBus& inner_;
};

}  // namespace ccd::testing
