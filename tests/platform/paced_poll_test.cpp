// A paced poll (the machine's ports): back to back while a board could still be
// converting, then a read a pause, so that a board that never answers does not keep a
// core busy until the bound gives up; the bound is the same as a plain poll's.
#include <gtest/gtest.h>

#include "platform/port_bus.h"

namespace ccd {
namespace {

// A status port whose every read costs 1 us of program time and that answers (bit 0x80
// set) from answer_us on.
class TimedStatus final : public PortBus {
 public:
  TimedStatus(VirtualClock& clock, uint64_t answer_us) : clock_(clock), answer_us_(answer_us) {}
  void out(uint16_t, uint8_t) override {}
  uint8_t in(uint16_t) override {
    clock_.spend_us(1);
    return clock_.now_us() >= answer_us_ ? 0x80 : 0x00;
  }

 private:
  VirtualClock& clock_;
  uint64_t answer_us_;
};

constexpr uint64_t never = ~uint64_t{0};
constexpr PollBound bound{4'000'000, 64, 1'000'000};
constexpr PollPacing pacing{10'000, 1'000};

struct PacedCase {
  const char* name;
  uint64_t answer_us;
  bool answered;
  uint64_t ends_by_us;  // program time when the poll returns, at the latest
  uint32_t most_reads;  // the reads it makes, at the most
  uint64_t longest_pause_us;
};

class PacedPoll : public ::testing::TestWithParam<PacedCase> {};

TEST_P(PacedPoll, KeepsTheBoundAndPausesOnlyForASlowBoard) {
  const PacedCase& c = GetParam();
  VirtualClock clock;
  TimedStatus bus(clock, c.answer_us);
  uint64_t longest_pause_us = 0;
  const PollOutcome outcome =
      paced_poll(bus, {0x120, 0x80, 0x80}, bound, clock, pacing, [&](uint64_t us) {
        longest_pause_us = std::max(longest_pause_us, us);
        clock.sleep_until_us(clock.now_us() + us);
      });
  EXPECT_EQ(outcome.answered, c.answered);
  EXPECT_LE(clock.now_us(), c.ends_by_us);
  if (!c.answered) {
    EXPECT_GE(clock.now_us(), bound.deadline_us);
  }
  EXPECT_LE(outcome.polls, c.most_reads);
  EXPECT_EQ(longest_pause_us, c.longest_pause_us);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, PacedPoll,
    ::testing::Values(
        // Within the first 10 ms the reads come back to back, as a plain poll's do.
        PacedCase{"AnswersWhileSpinning", 5'000, true, 5'000, 5'000, 0},
        // Later, the answer is seen within a pause of its coming.
        PacedCase{"AnswersAfterFiftyMilliseconds", 50'000, true, 51'001, 10'100, 1'000},
        // Never: a second's reads back to back would be a million; paced, about 11,000,
        // and the poll still gives up at its deadline, a second after the first read
        // (at 1 us), with the read that finds it gone.
        PacedCase{"NeverAnswers", never, false, 1'000'002, 11'100, 1'000}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ccd
