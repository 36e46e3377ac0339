// A run of port steps is made by the simulated board in one call. Whatever the clock,
// the fault or the steps, it must end where the same accesses made one by one end: the
// same steps made, the same bytes read, the same program time, frame store and charge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/port_program.h"
#include "camsim/sim_board.h"
#include "support/one_by_one_bus.h"

namespace ccd {
namespace {

// Counts the writes that reach it; reads give 0xFF as an empty slot does.
class CountingEmptyBus final : public PortBus {
 public:
  void out(uint16_t, uint8_t) override { ++writes; }
  uint8_t in(uint16_t) override { return 0xFF; }
  int writes = 0;
};

enum class ClockUse { virtual_clock, any_clock };

struct RunCase {
  std::string name;
  ClockUse clock = ClockUse::virtual_clock;
  uint32_t access_us = 1;
  SimFault fault = SimFault::none;
};

// A simulated board on its own virtual clock, handed over as the virtual clock or as
// any clock, with the board driver's view of it.
struct RunBoard {
  RunBoard(const SimConfig& config, ClockUse use)
      : sim(use == ClockUse::virtual_clock ? SimBoard(config, clock)
                                           : SimBoard(config, any_clock)) {}
  VirtualClock clock;
  Clock& any_clock = clock;
  SimBoard sim;
};

// Light on the chip, then a line's worth of the busiest sequences: a clear cycle, a
// line transfer, double-sampled pixels and live pixels with the frame-store writes of
// their levels.
PortProgram busy_program(Board& board) {
  PortProgram program(board);
  program.transfer_line();
  program.transfer_line();
  program.shift_pixel();
  program.shift_pixel();
  program.transfer_line();
  for (int i = 0; i < 6; ++i) program.shift_pixel();
  for (int pixel = 0; pixel < 8; ++pixel) program.double_sampled_pixel();
  for (int pixel = 0; pixel < 8; ++pixel) {
    program.wait_ready();
    program.shift_pixel();
    program.write(board.ports.address_high_port, static_cast<uint8_t>(pixel));
    program.write(board.ports.index_port, 7);
    program.wait_not_busy();
    program.read(board.ports.sample_low_port);
    program.read(board.ports.sample_high_port);
    program.write_level(board.ports.data_port, static_cast<int16_t>(pixel * 60 - 100),
                        static_cast<uint8_t>(pixel % 5));
    program.read(board.ports.status_port);
  }
  return program;
}

class SimRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(SimRun, EndsWhereSingleAccessesEnd) {
  const RunCase c = GetParam();
  SimConfig config;
  config.access_us = c.access_us;
  config.fault = c.fault;
  RunBoard whole(config, c.clock);
  RunBoard single(config, c.clock);
  testing::OneByOneBus one_by_one(single.sim);
  Board whole_board(whole.sim, whole.clock);
  Board single_board(one_by_one, single.clock);
  for (Board* board : {&whole_board, &single_board}) {
    board->bus->out(board->ports.mode_port, 0x0B);
    shutter_open(*board);
    board->clock->delay_ms(200);
    shutter_close(*board);
  }
  // Two rounds, so that the second starts from wherever the first left the board.
  for (int round = 0; round < 2; ++round) {
    const PortProgram program = busy_program(whole_board);
    std::vector<uint8_t> whole_reads(program.reads_count()), single_reads(program.reads_count());
    const BoardResult whole_result = program.run(whole_board, whole_reads.data());
    const BoardResult single_result = program.run(single_board, single_reads.data());
    EXPECT_EQ(whole_result, single_result) << "round " << round;
    EXPECT_EQ(whole_reads, single_reads) << "round " << round;
    EXPECT_EQ(whole.clock.now_us(), single.clock.now_us()) << "round " << round;
    EXPECT_EQ(whole.sim.frame_store(), single.sim.frame_store()) << "round " << round;
    EXPECT_EQ(whole.sim.control_lines(), single.sim.control_lines()) << "round " << round;
    EXPECT_EQ(whole.sim.charge_e(100, 100), single.sim.charge_e(100, 100)) << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, SimRun,
    ::testing::Values(RunCase{"virtual_clock"},
                      RunCase{"untimed_accesses", ClockUse::virtual_clock, 0},
                      RunCase{"any_clock", ClockUse::any_clock},
                      RunCase{"stuck_busy", ClockUse::virtual_clock, 1, SimFault::stuck_busy},
                      RunCase{"never_ready", ClockUse::any_clock, 1, SimFault::never_ready},
                      RunCase{"no_board", ClockUse::virtual_clock, 1, SimFault::no_board}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.name; });

// A run made access by access stops after the poll that gave up: the steps after it
// are not made, and the reads before it are kept in order.
TEST(PortRun, StopsAfterThePollThatGaveUp) {
  CountingEmptyBus bus;
  VirtualClock clock;
  const PortStep steps[] = {
      {.kind = PortStep::Kind::write, .value = 1, .port = 0x128},
      {.kind = PortStep::Kind::read, .port = 0x124},
      {.kind = PortStep::Kind::poll,
       .mask = 0x40,
       .wanted = 0x00,
       .settle_turns = 10,
       .port = 0x120},
      {.kind = PortStep::Kind::write, .value = 2, .port = 0x128},
  };
  uint8_t reads[1] = {};
  EXPECT_EQ(bus.run(steps, reads, PollBound{3, 1, 1'000'000}, clock), 3u);
  EXPECT_EQ(bus.writes, 1);
  EXPECT_EQ(reads[0], 0xFF);
}

}  // namespace
}  // namespace ccd
