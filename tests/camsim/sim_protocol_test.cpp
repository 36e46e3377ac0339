// The simulated board as a register device: what it answers on each port.
#include <gtest/gtest.h>

#include "board/board.h"
#include "camsim/sim_board.h"

namespace ccd {
namespace {

// The three members share one virtual clock, and their declaration order matters: members are
// initialised in that order, the simulator takes the clock and the driver's board takes both.
struct SimRig {
  explicit SimRig(SimConfig config = {}) : sim(config, clock), board(sim, clock) {
    // A rig at another base has to move the driver's view as well. Setting board_base alone is not
    // enough here: set_board_ports must follow, so that the driver's port numbers match the base
    // the simulator answers at.
    if (config.base != 0x120) {
      board.board_base = config.base;
      set_board_ports(board);
    }
  }
  VirtualClock clock;
  SimBoard sim;
  Board board;
};

// Only registers 0x1C, 0x1E and 0x18 are expected to differ between the two frame lengths; the
// other registers checked and the mode register must come out the same for both.
TEST(SimProtocol, ControllerRegistersFollowTheFrameLength) {
  for (bool long_frame : {false, true}) {
    SimConfig config;
    config.long_frame = long_frame;
    SimRig t(config);
    init_board(t.board);
    const auto& r = t.sim.controller_registers();
    EXPECT_EQ(r[0x1C], long_frame ? 0x31 : 0xFE);
    EXPECT_EQ(r[0x1E], long_frame ? 0x01 : 0x00);
    EXPECT_EQ(r[0x18], long_frame ? 0x00 : 0xE6);
    EXPECT_EQ(r[0x2C], 0x80);
    EXPECT_EQ(r[0x2E], 0x50);
    EXPECT_EQ(r[0x08], 0x59);
    EXPECT_EQ(r[0x0A], 0x01);
    EXPECT_EQ(t.sim.mode_register(), 0x0B);
    EXPECT_EQ(t.sim.frame_store()[0], 0) << "set-up writes reach the registers only";
  }
}

// The expected byte is a sum of separate bits: 0x80 for ready, 0x04 for reverse_lines, 0x01 for
// frame_store_only and 0x10 for long_frame. With all three set that gives 0x95.
struct StatusCase {
  bool reverse_lines, frame_store_only, long_frame;
  uint8_t expected;
};

class SimStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(SimStatus, ShowsTheConfiguredBitsAndReadyWhenIdle) {
  SimConfig config;
  config.reverse_lines = GetParam().reverse_lines;
  config.frame_store_only = GetParam().frame_store_only;
  config.long_frame = GetParam().long_frame;
  SimRig t(config);
  EXPECT_EQ(t.sim.in(0x120), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Bits, SimStatus,
                         ::testing::Values(StatusCase{false, false, false, 0x80},
                                           StatusCase{true, false, false, 0x84},
                                           StatusCase{false, true, false, 0x81},
                                           StatusCase{false, false, true, 0x90},
                                           StatusCase{true, true, true, 0x95}));

// Time moves only through the port accesses themselves, so the status changes between two
// back-to-back reads with no delay call.
TEST(SimProtocol, AControlWriteMakesBusyForTheConversionThenReady) {
  SimRig t;
  t.sim.out(0x128, 0x50);  // at 0 us; the conversion ends at 2 us
  EXPECT_EQ(t.sim.in(0x120), 0x40) << "busy at 1 us";
  EXPECT_EQ(t.sim.in(0x120), 0x80) << "ready at 2 us";
  EXPECT_EQ(t.clock.now_us(), 3u) << "one microsecond per access";
}

// Reads and writes are charged alike, whatever the port: ten reads and one write at 3 us make 33
// us.
TEST(SimProtocol, EveryPortAccessCostsTheConfiguredTime) {
  SimConfig config;
  config.access_us = 3;
  SimRig t(config);
  for (int i = 0; i < 10; ++i) t.sim.in(0x120);
  t.sim.out(0x129, 0x20);
  EXPECT_EQ(t.clock.now_us(), 33u);
}

// Port accesses that take no program time: a conversion still ends after as many
// accesses as its time would take at one microsecond each, so the handshake answers.
TEST(SimProtocol, AConversionEndsEvenWhenAccessesCostNoTime) {
  SimConfig config;
  config.access_us = 0;
  SimRig t(config);
  t.sim.out(0x128, 0x50);
  EXPECT_EQ(t.sim.in(0x120), 0x40) << "busy one access later";
  EXPECT_EQ(t.sim.in(0x120), 0x80) << "ready after two";
  // The driver's own waits must end as well. The clock still standing at 0 afterwards shows that
  // the accesses, not time, ended the conversion.
  shift_pixel(t.board);
  EXPECT_EQ(wait_not_busy(t.board), BoardResult::ok);
  EXPECT_EQ(wait_ready(t.board), BoardResult::ok);
  EXPECT_EQ(t.clock.now_us(), 0u);
}

struct FaultCase {
  SimFault fault;
  uint8_t idle_status;
};

class SimFaults : public ::testing::TestWithParam<FaultCase> {};

// The 10 ms delay far outlasts a 2 us conversion, so the status read is the settled one.
// Never_ready shows neither bit, stuck_busy only 0x40, and no_board every bit, so a wait for ready
// would succeed there while a wait for not busy could not.
TEST_P(SimFaults, StatusNeverAnswersTheWayTheFaultSays) {
  SimConfig config;
  config.fault = GetParam().fault;
  SimRig t(config);
  for (int i = 0; i < 5; ++i) {
    t.sim.out(0x128, 0x40);
    t.clock.delay_ms(10);
    EXPECT_EQ(t.sim.in(0x120), GetParam().idle_status);
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, SimFaults,
                         ::testing::Values(FaultCase{SimFault::never_ready, 0x00},
                                           FaultCase{SimFault::stuck_busy, 0x40},
                                           FaultCase{SimFault::no_board, 0xFF}));

// The driver's set-up and clear run first, so there are writes to ignore. The port range takes in
// both bases used in these tests, 0x120 and 0x330, and ASSERT stops at the first wrong port
// instead of reporting up to 576.
TEST(SimProtocol, NoBoardReadsAllOnesAndTakesNoWrites) {
  SimConfig config;
  config.fault = SimFault::no_board;
  SimRig t(config);
  init_board(t.board);
  clear_frame_store(t.board);
  for (uint16_t port = 0x100; port < 0x340; ++port) ASSERT_EQ(t.sim.in(port), 0xFF) << port;
  EXPECT_EQ(t.sim.frame_store()[1000], 0);
}

// The list mixes ports outside the board's range with ports such as 0x121 to 0x123 and 0x128 that
// accept writes in other tests: being writable does not make a port readable.
TEST(SimProtocol, UnmappedPortsReadAllOnes) {
  SimRig t;
  for (uint16_t port : {0x11F, 0x121, 0x122, 0x123, 0x126, 0x127, 0x128, 0x129, 0x12A, 0x330}) {
    EXPECT_EQ(t.sim.in(port), 0xFF) << std::hex << port;
  }
}

TEST(SimProtocol, AnswersAtItsOwnBaseOnly) {
  SimConfig config;
  config.base = 0x330;
  SimRig t(config);
  EXPECT_EQ(t.sim.in(0x120), 0xFF);
  EXPECT_EQ(t.sim.in(0x330), 0x80);
  init_board(t.board);
  clear_frame_store(t.board);
  // Index 65535 is the highest 16-bit address, so the 48 there shows that the driver's clear ran
  // to the end through the moved ports.
  EXPECT_EQ(t.sim.frame_store()[65535], 48);
}

TEST(SimProtocol, FrameStoreTakesDataAtHighAndLowAddress) {
  SimRig t;
  init_board(t.board);
  t.sim.out(0x123, 0x12);  // address high, then low
  t.sim.out(0x122, 0x34);
  t.sim.out(0x121, 99);
  EXPECT_EQ(t.sim.frame_store()[0x1234], 99);
  t.sim.out(0x121, 98);  // no increment: the same byte again
  EXPECT_EQ(t.sim.frame_store()[0x1234], 98);
  EXPECT_EQ(t.sim.frame_store()[0x1235], 0);
}

// Both values are read after both calls, so a guide write that disturbed the control lines would
// show up here.
TEST(SimProtocol, KeepsTheControlAndGuideLines) {
  SimRig t;
  cooler_on(t.board);
  guide_line_on(t.board, guide_axis2_plus);
  EXPECT_EQ(t.sim.control_lines(), 0x48);
  EXPECT_EQ(t.sim.guide_lines(), 0x22);
}

TEST(SimProtocol, SamplesAreTwelveBitsWithHighByteAfterLow) {
  SimRig t;
  for (int i = 0; i < 100; ++i) {
    shift_pixel(t.board);
    // Each sample is read only after its conversion has ended; a failed wait stops the test before
    // the read.
    ASSERT_EQ(wait_not_busy(t.board), BoardResult::ok);
    const uint16_t sample = read_sample(t.board);
    EXPECT_LE(sample, 4095);
    EXPECT_EQ(sample & 0xF000, 0);
  }
}

// Only a closed shutter that opens counts; writes that keep it open (the clock lines
// of a readout, the cooler) do not, and the times are those of the first and last.
TEST(SimProtocol, CountsShutterOpeningsWithTheirTimes) {
  SimRig t;
  init_board(t.board);
  // Set-up must not count as an opening, or the total of three below would be wrong.
  EXPECT_EQ(t.sim.shutter_count().openings, 0u);
  uint64_t first_us = 0, last_us = 0;
  for (int exposure = 0; exposure < 3; ++exposure) {
    t.clock.delay_ms(25);
    shutter_open(t.board);
    // Taken straight after the call, so the expected time includes what the shutter write itself
    // cost.
    if (exposure == 0) first_us = t.clock.now_us();
    last_us = t.clock.now_us();
    shutter_open(t.board);
    cooler_on(t.board);
    shift_pixel(t.board);
    shutter_close(t.board);
  }
  const ShutterCount count = t.sim.shutter_count();
  EXPECT_EQ(count.openings, 3u);
  EXPECT_EQ(count.first_us, first_us);
  EXPECT_EQ(count.last_us, last_us);
}

}  // namespace
}  // namespace ccd
