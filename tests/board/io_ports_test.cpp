// Direct port access refuses a base the board cannot have before asking the system
// for anything. (Opening real ports would give up the test's own privileges, so the
// granted path is left to the station itself.)
#include <gtest/gtest.h>

#include "platform/io_port_bus.h"

namespace ccd {
namespace {

TEST(IoPorts, RefusesABaseTheBoardCannotHave) {
  for (uint16_t base : {0x000, 0x121, 0x200, 0x3F8, 0xFFF0}) {
    std::string error;
    EXPECT_EQ(open_io_ports(base, error), nullptr) << base;
    EXPECT_NE(error.find("0x120, 0x130, 0x320 or 0x330"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace ccd
