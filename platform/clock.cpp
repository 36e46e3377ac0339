#include "platform/clock.h"

#include <chrono>
#include <thread>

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

RealClock::RealClock() : start_ns_(steady_ns()), start_utc_us_(system_utc_us()) {}

uint64_t RealClock::now_us() const { return static_cast<uint64_t>(steady_ns() - start_ns_) / 1000; }

// On Linux the wait is for an absolute time on the monotonic clock, so that nothing
// between reading the clock and going to sleep lengthens it, and with a timer slack of
// 1 ns instead of the default 50 us: the focus loop's two waits a pass would otherwise
// each end up to 50 us late. The slack belongs to the waiting thread and is set at its
// first wait.
void RealClock::sleep_until_us(uint64_t when_us) {
#if defined(__linux__)
  if (!exact_wakeups_) {
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    exact_wakeups_ = true;
  }
  const int64_t wake_ns = start_ns_ + static_cast<int64_t>(when_us) * 1000;
  const timespec wake{static_cast<time_t>(wake_ns / 1'000'000'000),
                      static_cast<long>(wake_ns % 1'000'000'000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
  }
#else
  const uint64_t now = now_us();
  if (when_us > now) std::this_thread::sleep_for(std::chrono::microseconds(when_us - now));
#endif
}

}  // namespace ccd
