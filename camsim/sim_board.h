#pragma once
// The simulated camera board: answers the board's wire protocol on the port bus so
// the driver's real sequences make real pictures.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/port_bus.h"

namespace ccd {

enum class SimScene { stars, flat, dark };
enum class SimFault { none, never_ready, stuck_busy, no_board };

struct SimConfig {
  uint16_t base = 0x120;
  uint32_t seed = 1;
  SimScene scene = SimScene::stars;
  SimFault fault = SimFault::none;
  bool reverse_lines = false;     // status bit 0x04
  bool frame_store_only = false;  // status bit 0x01
  bool long_frame = false;        // status bit 0x10
};

class SimBoard final : public PortBus {
 public:
  SimBoard(const SimConfig& config, Clock& clock);
  ~SimBoard() override;
  void out(uint16_t port, uint8_t value) override;
  uint8_t in(uint16_t port) override;
  // The board's 64 KB frame store, address = high byte * 256 + low byte.
  const std::vector<uint8_t>& frame_store() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ccd
