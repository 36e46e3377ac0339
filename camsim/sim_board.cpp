// Placeholder board: always ready, never busy; replaced by the real simulator.
#include "camsim/sim_board.h"

namespace ccd {

struct SimBoard::Impl {
  SimConfig config;
  Clock* clock = nullptr;
  std::vector<uint8_t> store = std::vector<uint8_t>(65536, 0);
};

SimBoard::SimBoard(const SimConfig& config, Clock& clock) : impl_(std::make_unique<Impl>()) {
  impl_->config = config;
  impl_->clock = &clock;
}
SimBoard::~SimBoard() = default;
void SimBoard::out(uint16_t, uint8_t) {}
uint8_t SimBoard::in(uint16_t port) { return port == impl_->config.base ? 0x80 : 0; }
const std::vector<uint8_t>& SimBoard::frame_store() const { return impl_->store; }

}  // namespace ccd
