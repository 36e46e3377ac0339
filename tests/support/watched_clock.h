#pragma once
// A clock that forwards to another (the rig's virtual clock) and watches the waits: the
// length of every wait is noted in waits_ms, and on_sleep runs just before it, so a
// test can look at the screen while the program waits.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/clock.h"

namespace ccd::testing {

class WatchedClock final : public Clock {
 public:
  explicit WatchedClock(Clock& inner) : inner_(inner) {}

  uint64_t now_us() const override { return inner_.now_us(); }
  void sleep_until_us(uint64_t when_us) override {
    if (on_sleep) on_sleep();
    waits_ms.push_back(static_cast<int64_t>(when_us - inner_.now_us()) / 1000);
    inner_.sleep_until_us(when_us);
  }
  void spend_us(uint64_t us) override { inner_.spend_us(us); }
  int64_t utc_us(uint64_t program_us) const override { return inner_.utc_us(program_us); }

  std::vector<int64_t> waits_ms;
  std::function<void()> on_sleep;

 private:
  Clock& inner_;
};

}  // namespace ccd::testing
