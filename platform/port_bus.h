#pragma once
// The camera board is reached only through 8-bit I/O ports: write a byte to a port,
// read a byte from a port. Everything above this interface is the same whether the
// board is simulated, real, or traced.

#include <cstdint>

namespace ccd {

class PortBus {
 public:
  virtual ~PortBus() = default;
  virtual void out(uint16_t port, uint8_t value) = 0;
  virtual uint8_t in(uint16_t port) = 0;
};

// No board at all: writes vanish and every read gives 0xFF, as an empty ISA slot does.
class EmptyBus final : public PortBus {
 public:
  void out(uint16_t, uint8_t) override {}
  uint8_t in(uint16_t) override { return 0xFF; }
};

}  // namespace ccd
