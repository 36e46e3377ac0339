// Placeholder; replaced by the real port access.
#include "platform/io_port_bus.h"

namespace ccd {

std::unique_ptr<PortBus> open_io_ports(uint16_t, std::string& error) {
  error = "direct port access is not available in this build";
  return nullptr;
}

}  // namespace ccd
