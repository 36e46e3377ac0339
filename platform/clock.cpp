#include "platform/clock.h"

#include <chrono>
#include <thread>
#include <utility>

#if defined(__linux__)
#include <sys/prctl.h>
#include <time.h>

#include <cerrno>
#endif

namespace ccd {

namespace {
int64_t steady_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t system_utc_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}
}  // namespace

RealClock::RealClock() : RealClock(system_utc_us) {}

RealClock::RealClock(SystemUtc system_utc)
    : start_ns_(steady_ns()), system_utc_(std::move(system_utc)) {}

uint64_t RealClock::now_us() const { return static_cast<uint64_t>(steady_ns() - start_ns_) / 1000; }

int64_t RealClock::utc_us(uint64_t program_us) const {
  const uint64_t now = now_us();
  const uint64_t ago_us = now > program_us ? now - program_us : 0;
  return system_utc_() - static_cast<int64_t>(ago_us);
}

#if defined(__linux__)
namespace {

// A long sleep wakes late on a virtual machine: a virtual CPU that halted for it has
// to be woken by its host, 0.15 to 0.2 ms late on the build machine. A short sleep is
// woken within tens of microseconds. So a wait sleeps to this long before its
// deadline, and then to the deadline itself. Shorter is better while the first sleep
// still ends before the deadline: 0.12 to 0.15 ms measured best there.
constexpr int64_t final_sleep_ns = 150'000;

void sleep_until_ns(int64_t wake_ns) {
  const timespec wake{static_cast<time_t>(wake_ns / 1'000'000'000),
                      static_cast<long>(wake_ns % 1'000'000'000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
  }
}

}  // namespace
#endif

// On Linux the wait is for an absolute time on the monotonic clock, so that nothing
// between reading the clock and going to sleep lengthens it, and with a timer slack of
// 1 ns instead of the default 50 us: the focus loop's two waits a pass would otherwise
// each end up to 50 us late. The slack belongs to the waiting thread and is set at its
// first wait. A long wait is two sleeps, the second one short (final_sleep_ns); neither
// spins, and the wait never ends before its deadline.
void RealClock::sleep_until_us(uint64_t when_us) {
#if defined(__linux__)
  if (!exact_wakeups_) {
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    exact_wakeups_ = true;
  }
  const int64_t wake_ns = start_ns_ + static_cast<int64_t>(when_us) * 1000;
  if (wake_ns - steady_ns() > 2 * final_sleep_ns) sleep_until_ns(wake_ns - final_sleep_ns);
  sleep_until_ns(wake_ns);
#else
  const uint64_t now = now_us();
  if (when_us > now) std::this_thread::sleep_for(std::chrono::microseconds(when_us - now));
#endif
}

}  // namespace ccd
