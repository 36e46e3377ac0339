// Exposure timing on the virtual clock: the countdown, the clicks, the waits and the
// serial shifts of an integration, and the shutter around a shuttered exposure.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "board/readout.h"
#include "platform/tracing_bus.h"
#include "support/scripted_board.h"
#include "support/test_station.h"
#include "support/watched_clock.h"
#include "ui/text.h"

namespace ccd {
namespace {

using testing::RigOptions;
using testing::ScriptedBoard;
using testing::TestRig;
using testing::WatchedClock;

uint64_t screen_hash(const Graphics& gfx) {
  uint64_t hash = 1469598103934665603ull;
  for (size_t i = 0; i < 640 * 350; ++i) hash = (hash ^ gfx.pixels()[i]) * 1099511628211ull;
  return hash;
}

struct ExposureRig {
  ExposureRig() : trace(board, nullptr, true) {
    RigOptions options;
    options.bus = &trace;
    rig = std::make_unique<TestRig>(options);
    rig->start();
    Station& s = rig->station();
    // What each count looks like on the screen.
    for (int32_t n = 0; n <= 20; ++n) {
      show_countdown(s.terminal, n);
      count_of_screen[screen_hash(s.screen.gfx)] = n;
    }
    show_countdown(s.terminal, 99);
    // The board's clock sees the screen every time the driver waits: the count shown
    // during each wait is read back from the picture of the message box.
    watcher = std::make_unique<WatchedClock>(rig->clock());
    watcher->on_sleep = [this, &gfx = s.screen.gfx] { screens.push_back(screen_hash(gfx)); };
    s.board.clock = watcher.get();
    trace.clear();
  }

  // The counts seen during the waits, each once.
  std::vector<int32_t> counts_shown() const {
    std::vector<int32_t> counts;
    for (uint64_t screen : screens) {
      auto it = count_of_screen.find(screen);
      if (it == count_of_screen.end()) continue;
      if (counts.empty() || counts.back() != it->second) counts.push_back(it->second);
    }
    return counts;
  }
  std::vector<RecordingSpeaker::Tone> clicks() const {
    std::vector<RecordingSpeaker::Tone> ticks;
    for (const auto& tone : rig->speaker().tones()) {
      if (tone.frequency_hz == 80) ticks.push_back(tone);
    }
    return ticks;
  }
  std::vector<uint8_t> control_writes() const {
    std::vector<uint8_t> values;
    for (const auto& a : trace.accesses()) {
      if (a.is_out && a.port == 0x128) values.push_back(a.value);
    }
    return values;
  }

  ScriptedBoard board;
  TracingBus trace;
  std::unique_ptr<TestRig> rig;
  std::map<uint64_t, int32_t> count_of_screen;
  std::unique_ptr<WatchedClock> watcher;
  // The screen at every wait of the board's clock.
  std::vector<uint64_t> screens;
};

struct IntegrateCase {
  int32_t hundredths;
  std::vector<int32_t> counts;
  std::vector<int64_t> waits_ms;
  int first_click_ms;  // program time of the first click from the start; -1: none
};

class Integrate : public ::testing::TestWithParam<IntegrateCase> {};

TEST_P(Integrate, ShowsTheCountsAndClicksAndWaitsTheTime) {
  const IntegrateCase& c = GetParam();
  ExposureRig t;
  const size_t clicks_before = t.clicks().size();
  const uint64_t start_us = t.rig->clock().now_us();
  testing::integrate_shown(t.rig->station(), c.hundredths);
  EXPECT_EQ(t.counts_shown(), c.counts);
  EXPECT_EQ(t.watcher->waits_ms, c.waits_ms);
  const auto clicks = t.clicks();
  int expected_clicks = 0;
  for (int32_t n : c.counts) expected_clicks += n < 10 ? 1 : 0;
  ASSERT_EQ(clicks.size() - clicks_before, static_cast<size_t>(expected_clicks));
  const auto& beeps = t.rig->transcript().texts("beep");
  EXPECT_EQ(std::count(beeps.begin(), beeps.end(), "tick"), expected_clicks);
  if (c.first_click_ms >= 0) {
    EXPECT_EQ(clicks[clicks_before].start_us - start_us, uint64_t(c.first_click_ms) * 1000);
    EXPECT_EQ(clicks[clicks_before].end_us - clicks[clicks_before].start_us, 5000u);
  }
  // One serial shift after every counted second, then 192.
  const size_t shifts = c.counts.size() + 192;
  EXPECT_EQ(t.control_writes().size(), 2 * shifts);
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, Integrate,
    ::testing::Values(IntegrateCase{0, {}, {}, -1},               // no wait at all
                      IntegrateCase{100, {}, {1000}, -1},         // one piece, silent
                      IntegrateCase{101, {0}, {1000, 10}, 1000},  // count 0, a click, 10 ms
                      IntegrateCase{250, {1, 0}, {1000, 1000, 500}, 1000},
                      IntegrateCase{1500,
                                    {14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
                                    {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000,
                                     1000, 1000, 1000, 1000, 1000},
                                    6000},  // the first click comes with the count 9
                      IntegrateCase{-50, {}, {}, -1}));

TEST(ShutteredExposure, ClearsOpensShiftsAndClosesForAnExposureOfZero) {
  ExposureRig t;
  Station& s = t.rig->station();
  shutter_close(s.board);
  t.trace.clear();
  t.watcher->waits_ms.clear();
  testing::shuttered_exposure_shown(s, 0);
  const std::vector<uint8_t> writes = t.control_writes();
  ASSERT_EQ(writes.size(), 3840u + 1 + 384 + 1);
  EXPECT_EQ(writes[0], 0x56) << "the clear runs with the shutter closed";
  EXPECT_EQ(writes[3839], 0x74);
  EXPECT_EQ(writes[3840], 0x40) << "shutter open, clock lines idle";
  for (size_t i = 3841; i < 3841 + 384; ++i) {
    ASSERT_EQ(writes[i], (i - 3841) % 2 == 0 ? 0x50 : 0x70) << i;
  }
  EXPECT_EQ(writes.back(), 0x44) << "shutter closed";
  EXPECT_EQ(t.watcher->waits_ms, std::vector<int64_t>{40}) << "only the shutter's settle";
  EXPECT_TRUE(t.counts_shown().empty());
  EXPECT_TRUE(t.clicks().empty());
}

TEST(ShutteredExposure, KeepsTheShutterOpenExactlyForTheIntegration) {
  TestRig rig;
  Station& s = rig.station();
  init_board(s.board);
  shutter_close(s.board);
  const uint64_t start_us = rig.clock().now_us();
  testing::shuttered_exposure_shown(s, 150);
  // A 1.5 s exposure: the clear, 1.5 s of waits, the shifts, the 40 ms settle and
  // about one microsecond for each port access of the simulated board.
  const uint64_t elapsed_us = rig.clock().now_us() - start_us;
  EXPECT_GE(elapsed_us, 1'540'000u);
  EXPECT_LE(elapsed_us, 1'560'000u);
  EXPECT_EQ(rig.sim()->control_lines() & 0x04, 0x04);
}

// A board whose writes that move the shutter take 300 us of program time, as the
// simulated board's do while it brings the chip's charge up to that moment. It notes
// when each such write began.
class SlowShutterBoard final : public PortBus {
 public:
  void out(uint16_t port, uint8_t value) override {
    if (port == 0x128 && ((value ^ control_) & control_shutter_closed)) {
      shutter_writes_us.push_back(clock->now_us());
      clock->spend_us(300);
    }
    if (port == 0x128) control_ = value;
    inner_.out(port, value);
  }
  uint8_t in(uint16_t port) override { return inner_.in(port); }

  VirtualClock* clock = nullptr;
  std::vector<uint64_t> shutter_writes_us;

 private:
  ScriptedBoard inner_;
  uint8_t control_ = 0x44;
};

struct OpenCase {
  int32_t hundredths;
  uint64_t open_us;  // from the start of the opening write to that of the closing one
};

class ShutterTiming : public ::testing::TestWithParam<OpenCase> {};

// The exposure and the shutter's settle are counted from the writes that start them,
// so the board's work on those writes does not lengthen them. A click of the
// countdown still comes on top of its second.
TEST_P(ShutterTiming, CountsTheExposureAndTheSettleFromTheirWrites) {
  SlowShutterBoard board;
  RigOptions options;
  options.bus = &board;
  TestRig rig(options);
  board.clock = &rig.clock();
  Station& s = rig.station();
  shutter_close(s.board);
  board.shutter_writes_us.clear();
  testing::shuttered_exposure_shown(s, GetParam().hundredths);
  ASSERT_EQ(board.shutter_writes_us.size(), 2u);
  const uint64_t opened_us = board.shutter_writes_us[0], closed_us = board.shutter_writes_us[1];
  EXPECT_EQ(closed_us - opened_us, GetParam().open_us);
  EXPECT_EQ(rig.clock().now_us() - closed_us, 40'000u) << "the settle";
}

INSTANTIATE_TEST_SUITE_P(Exposures, ShutterTiming,
                         ::testing::Values(OpenCase{1, 10'000},         // a focus pass
                                           OpenCase{150, 1'505'000}));  // one click of 5 ms

}  // namespace
}  // namespace ccd
