// The simulated board answers a status poll in one call: whatever the conversion, the
// clock, the fault or the bound, the poll must end where single reads would, having
// cost the same program time and accesses.
#include <gtest/gtest.h>

#include <string>

#include "camsim/sim_board.h"
#include "support/one_by_one_bus.h"

namespace ccd {
namespace {

constexpr uint16_t status_port = 0x120;
constexpr uint16_t control_port = 0x128;
constexpr uint8_t busy = 0x40;
constexpr uint8_t ready = 0x80;

// A simulated board on its own virtual clock, handed over as the virtual clock (timed
// conversions) or as any clock (conversions counted in accesses).
struct PolledBoard {
  PolledBoard(const SimConfig& config, bool as_virtual_clock)
      : sim(as_virtual_clock ? SimBoard(config, clock) : SimBoard(config, any_clock)) {}
  VirtualClock clock;
  Clock& any_clock = clock;
  SimBoard sim;
};

struct PollCase {
  std::string name;
  uint32_t access_us = 1;
  uint32_t conversion_us = 2;
  SimFault fault = SimFault::none;
  bool as_virtual_clock = true;
  uint8_t mask = busy;
  uint8_t wanted = 0;
  PollBound bound{64, 64, 1'000'000};
  uint64_t wait_us = 0;  // program time between the control write and the poll
};

class SimPoll : public ::testing::TestWithParam<PollCase> {};

TEST_P(SimPoll, EndsWhereSingleReadsEnd) {
  const PollCase c = GetParam();
  SimConfig config;
  config.access_us = c.access_us;
  config.conversion_us = c.conversion_us;
  config.fault = c.fault;
  PolledBoard batched(config, c.as_virtual_clock);
  PolledBoard single(config, c.as_virtual_clock);
  testing::OneByOneBus read_by_read(single.sim);
  const PortPoll poll{status_port, c.mask, c.wanted};
  // Three rounds, each from a new conversion, so that later rounds start from
  // wherever the earlier ones left the clock and the access count.
  for (int round = 0; round < 3; ++round) {
    for (PolledBoard* b : {&batched, &single}) {
      b->sim.out(control_port, 0x50);
      b->clock.spend_us(c.wait_us);
    }
    const PollOutcome fast = batched.sim.poll_until(poll, c.bound, batched.clock);
    const PollOutcome slow = read_by_read.poll_until(poll, c.bound, single.clock);
    EXPECT_EQ(fast.answered, slow.answered) << "round " << round;
    EXPECT_EQ(fast.polls, slow.polls) << "round " << round;
    EXPECT_EQ(batched.clock.now_us(), single.clock.now_us()) << "round " << round;
    EXPECT_EQ(batched.sim.in(status_port), single.sim.in(status_port)) << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, SimPoll,
    ::testing::Values(
        PollCase{.name = "not_busy_after_two"},
        PollCase{.name = "ready_after_two", .mask = ready, .wanted = ready},
        PollCase{.name = "busy_at_once", .mask = busy, .wanted = busy},
        PollCase{.name = "conversion_over_before_the_poll", .wait_us = 5},
        PollCase{.name = "long_conversion_outlasts_the_poll", .conversion_us = 200},
        PollCase{.name = "long_conversion_ends_inside",
                 .conversion_us = 200,
                 .bound = {300, 64, 1'000'000}},
        PollCase{.name = "conversion_ends_on_the_last_poll", .conversion_us = 64},
        PollCase{.name = "conversion_ends_after_the_last", .conversion_us = 65},
        PollCase{.name = "slow_accesses", .access_us = 3, .conversion_us = 7},
        PollCase{.name = "slow_accesses_exact", .access_us = 3, .conversion_us = 9},
        PollCase{.name = "accesses_cost_no_time", .access_us = 0, .conversion_us = 5},
        PollCase{.name = "counted", .conversion_us = 5, .as_virtual_clock = false},
        PollCase{.name = "counted_ignores_time",
                 .conversion_us = 5,
                 .as_virtual_clock = false,
                 .wait_us = 100},
        PollCase{.name = "counted_slow_accesses",
                 .access_us = 4,
                 .conversion_us = 13,
                 .as_virtual_clock = false},
        PollCase{.name = "no_polls", .bound = {0, 64, 1'000'000}},
        PollCase{.name = "deadline_passes", .conversion_us = 200, .bound = {300, 8, 20}},
        PollCase{.name = "answer_on_the_last_look", .conversion_us = 24, .bound = {300, 8, 20}},
        PollCase{.name = "answer_after_the_last_look", .conversion_us = 26, .bound = {300, 8, 20}},
        PollCase{.name = "deadline_with_slow_accesses",
                 .access_us = 7,
                 .conversion_us = 1000,
                 .bound = {300, 4, 50}},
        PollCase{.name = "deadline_at_once", .conversion_us = 200, .bound = {300, 8, 0}},
        PollCase{.name = "count_before_deadline", .conversion_us = 200, .bound = {30, 8, 100}},
        PollCase{.name = "count_on_a_look", .conversion_us = 200, .bound = {25, 8, 100}},
        PollCase{.name = "no_time_no_deadline",
                 .access_us = 0,
                 .fault = SimFault::stuck_busy,
                 .bound = {5000, 8, 10}},
        PollCase{.name = "stuck_busy", .fault = SimFault::stuck_busy},
        PollCase{.name = "stuck_busy_ready",
                 .fault = SimFault::stuck_busy,
                 .mask = ready,
                 .wanted = ready},
        PollCase{.name = "never_ready", .fault = SimFault::never_ready},
        PollCase{.name = "never_ready_ready",
                 .fault = SimFault::never_ready,
                 .mask = ready,
                 .wanted = ready},
        PollCase{.name = "no_board_busy", .fault = SimFault::no_board},
        PollCase{
            .name = "no_board_ready", .fault = SimFault::no_board, .mask = ready, .wanted = ready}),
    [](const ::testing::TestParamInfo<PollCase>& info) { return info.param.name; });

// A poll of another port is read by read as well.
TEST(SimPollOtherPorts, APollOfASamplePortReadsItEveryTime) {
  VirtualClock clock;
  SimBoard sim(SimConfig{}, clock);
  const PollOutcome outcome = sim.poll_until(PortPoll{0x124, 0x00, 0x01}, {10, 64, 100}, clock);
  EXPECT_EQ(outcome.answered, false);
  EXPECT_EQ(outcome.polls, 10u);
  EXPECT_EQ(clock.now_us(), 10u);
}

}  // namespace
}  // namespace ccd
