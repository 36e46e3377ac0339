// The real clock's waits never end before their deadlines, whether a wait is one
// sleep or, when long, two; its UTC follows the system's clock when that is set.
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

// A system clock set forward by two minutes during the run (a laptop that finds the
// network, or its GPS, after the station started): the UTC of a moment follows it, and
// a moment already passed is the setting less the program time since.
TEST(RealClock, UtcFollowsTheSystemClockWhenItIsSet) {
  constexpr int64_t at_start_us = 1'798'761'600'000'000;  // 2027-01-01T00:00:00
  // Program time passes between the reads of a test; 50 ms is far less than the step.
  constexpr double passing_us = 50'000;
  int64_t system_us = at_start_us;
  RealClock clock([&system_us] { return system_us; });
  EXPECT_NEAR(clock.utc_us(clock.now_us()), at_start_us, passing_us);
  system_us += 120'000'000;
  const uint64_t now_us = clock.now_us();
  EXPECT_NEAR(clock.utc_us(now_us), system_us, passing_us);
  EXPECT_NEAR(clock.utc_us(0), system_us - static_cast<int64_t>(now_us), passing_us)
      << "counted back from the setting, not from the start-up's reading";
  EXPECT_EQ(clock.utc_us(now_us + 60'000'000), system_us) << "a moment to come is now at most";
}

}  // namespace
}  // namespace ccd
