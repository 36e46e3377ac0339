#pragma once
// The program clock. The real clock sleeps; the virtual clock only moves when the
// program waits or when a modelled board operation costs time, so a run with the same
// inputs is the same every time and a long exposure takes no wall time.

#include <cstdint>
#include <functional>

namespace ccd {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint64_t now_us() const = 0;
  // Waits until the given program time. Never spins.
  virtual void sleep_until_us(uint64_t when_us) = 0;
  // The cost of a modelled operation (the simulated board uses it); the real clock
  // ignores it because real time passes by itself.
  virtual void spend_us(uint64_t) {}

  // UTC at a program time already passed, in microseconds since 1970-01-01T00:00:00.
  // The real clock reads the system's clock now and goes back by the program time
  // since then, so a clock set or stepped during the run, or a suspend before the
  // moment, does not shift it. On the virtual clock program time 0 is
  // 2000-01-01T00:00:00, so that runs on it repeat.
  virtual int64_t utc_us(uint64_t program_us) const = 0;

  uint64_t now_ms() const { return now_us() / 1000; }
  void delay_ms(uint32_t ms) { sleep_until_us(now_us() + uint64_t{ms} * 1000); }
};

class VirtualClock final : public Clock {
 public:
  uint64_t now_us() const override { return now_us_; }
  void sleep_until_us(uint64_t when_us) override {
    if (when_us > now_us_) now_us_ = when_us;
  }
  void spend_us(uint64_t us) override { now_us_ += us; }
  int64_t utc_us(uint64_t program_us) const override {
    return virtual_epoch_utc_us + static_cast<int64_t>(program_us);
  }

  // 2000-01-01T00:00:00 UTC.
  static constexpr int64_t virtual_epoch_utc_us = 946'684'800'000'000;

 private:
  uint64_t now_us_ = 0;
};

class RealClock final : public Clock {
 public:
  // The system's clock, in microseconds since 1970-01-01T00:00:00 UTC; tests give
  // one that is set while the program runs.
  using SystemUtc = std::function<int64_t()>;

  RealClock();
  explicit RealClock(SystemUtc system_utc);
  uint64_t now_us() const override;
  void sleep_until_us(uint64_t when_us) override;
  int64_t utc_us(uint64_t program_us) const override;

 private:
  int64_t start_ns_ = 0;
  SystemUtc system_utc_;
  // The waiting thread's timer slack is set (Linux only; unused elsewhere).
  [[maybe_unused]] bool exact_wakeups_ = false;
};

}  // namespace ccd
