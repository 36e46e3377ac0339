// The real clock's waits never end before their deadlines, whether a wait is one
// sleep or, when long, two.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "platform/clock.h"

namespace ccd {
namespace {

uint64_t steady_us() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

TEST(RealClock, WaitsNeverEndBeforeTheirDeadline) {
  RealClock clock;
  for (uint32_t wait_us : {1u, 150u, 300u, 301u, 1000u, 10'000u}) {
    const uint64_t started = steady_us();
    const uint64_t deadline = clock.now_us() + wait_us;
    clock.sleep_until_us(deadline);
    EXPECT_GE(clock.now_us(), deadline) << wait_us;
    EXPECT_GE(steady_us() - started, wait_us) << wait_us;
  }
}

}  // namespace
}  // namespace ccd
