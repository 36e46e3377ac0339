#pragma once
// The machine's own I/O ports (Linux on x86): exactly the ten ports at the board base
// are requested, then root privileges are given up before anything else runs.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/port_bus.h"

namespace ccd {

// Null with a message in error when the ports cannot be had (not x86 Linux, not
// allowed, or the privileges cannot be dropped).
std::unique_ptr<PortBus> open_io_ports(uint16_t base, std::string& error);

}  // namespace ccd
