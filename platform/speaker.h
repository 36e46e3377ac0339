#pragma once
// The PC speaker: on at a frequency, off.

#include <cstdint>
#include <vector>

#include "platform/clock.h"

namespace ccd {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void on(int frequency_hz) = 0;
  virtual void off() = 0;
};

// Makes no sound: the headless host, whose beeps are in the transcript.
class SilentSpeaker final : public Speaker {
 public:
  void on(int) override {}
  void off() override {}
};

// Keeps every tone with its program-clock start and end, for tests.
class RecordingSpeaker final : public Speaker {
 public:
  struct Tone {
    int frequency_hz = 0;
    uint64_t start_us = 0;
    uint64_t end_us = 0;
  };
  explicit RecordingSpeaker(const Clock& clock) : clock_(clock) {}
  void on(int frequency_hz) override {
    off();
    tones_.push_back({frequency_hz, clock_.now_us(), clock_.now_us()});
    sounding_ = true;
  }
  void off() override {
    if (sounding_) tones_.back().end_us = clock_.now_us();
    sounding_ = false;
  }
  const std::vector<Tone>& tones() const { return tones_; }

 private:
  const Clock& clock_;
  std::vector<Tone> tones_;
  bool sounding_ = false;
};

}  // namespace ccd
