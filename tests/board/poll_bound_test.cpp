// The bound of a status poll on a board that never answers: the simulated board works
// the whole poll out in one call, and must give up after exactly the reads that are
// made one at a time through a bus without a poll of its own.
#include <gtest/gtest.h>

#include <string>

#include "board/board.h"
#include "camsim/sim_board.h"
#include "support/one_by_one_bus.h"

namespace ccd {
namespace {

using Wait = BoardResult (*)(Board&);

struct BoundCase {
  std::string name;
  SimFault fault;
  Wait wait;
  uint32_t access_us;
  uint64_t reads;  // the first poll, then whole batches of 64 until a second has passed
};

class PollBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(PollBound, GivesUpAfterTheSamePollsInBatchesAsOneByOne) {
  const BoundCase c = GetParam();
  SimConfig config;
  config.fault = c.fault;
  config.access_us = c.access_us;
  VirtualClock batched_clock;
  SimBoard batched_sim(config, batched_clock);
  Board batched(batched_sim, batched_clock);
  VirtualClock single_clock;
  SimBoard single_sim(config, single_clock);
  testing::OneByOneBus read_by_read(single_sim);
  Board single(read_by_read, single_clock);
  EXPECT_EQ(c.wait(batched), BoardResult::no_answer);
  EXPECT_EQ(c.wait(single), BoardResult::no_answer);
  EXPECT_TRUE(batched.gave_up);
  EXPECT_EQ(read_by_read.reads, c.reads);
  EXPECT_EQ(batched_clock.now_us(), single_clock.now_us());
  EXPECT_EQ(batched_clock.now_us(), c.reads * c.access_us);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PollBound,
    ::testing::Values(BoundCase{"busy_1us", SimFault::stuck_busy, wait_not_busy, 1, 1'000'001},
                      BoundCase{"ready_1us", SimFault::never_ready, wait_ready, 1, 1'000'001},
                      BoundCase{"busy_3us", SimFault::stuck_busy, wait_not_busy, 3, 333'377},
                      BoundCase{"ready_7us", SimFault::stuck_busy, wait_ready, 7, 142'913},
                      BoundCase{"busy_15ms", SimFault::stuck_busy, wait_not_busy, 15'400, 129}),
    [](const ::testing::TestParamInfo<BoundCase>& info) { return info.param.name; });

}  // namespace
}  // namespace ccd
