// The driver's port writes against the board's wire format, seen through the tracing
// bus.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "app/startup.h"
#include "board/readout.h"
#include "platform/tracing_bus.h"
#include "support/scripted_board.h"
#include "support/test_station.h"

namespace ccd {
namespace {

using testing::RigOptions;
using testing::ScriptedBoard;
using testing::TestRig;
using Access = TracingBus::Access;

// A station over a scripted board seen through a tracing bus.
struct TracedRig {
  explicit TracedRig(uint16_t base = 0x120) : board(base), trace(board, nullptr, true) {
    RigOptions options;
    options.bus = &trace;
    rig = std::make_unique<TestRig>(options);
  }
  Station& station() { return rig->station(); }
  Board& driver() { return rig->station().board; }
  std::vector<uint8_t> writes_to(uint16_t port) const {
    std::vector<uint8_t> values;
    for (const Access& a : trace.accesses()) {
      if (a.is_out && a.port == port) values.push_back(a.value);
    }
    return values;
  }

  ScriptedBoard board;
  TracingBus trace;
  std::unique_ptr<TestRig> rig;
};

Access out(uint16_t port, uint8_t value) { return {true, port, value}; }

// Register byte pairs: index_port (0x122) = index, then data_port (0x121) = value.
void add_pairs(std::vector<Access>& list, std::initializer_list<std::pair<int, int>> pairs) {
  for (auto [index, value] : pairs) {
    list.push_back(out(0x122, static_cast<uint8_t>(index)));
    list.push_back(out(0x121, static_cast<uint8_t>(value)));
  }
}

std::vector<Access> expected_init(bool long_frame, uint8_t status) {
  std::vector<Access> list{out(0x126, 0x00), out(0x122, 0x00), out(0x123, 0x00)};
  add_pairs(list, {{0x2E, 0x00},
                   {0x32, 0x22},
                   {0x2C, 0x80},
                   {0x2E, 0x50},
                   {0x30, 0x00},
                   {0x32, 0x22},
                   {0x40, 0x00},
                   {0x42, 0x00},
                   {0x24, 0x00},
                   {0x26, 0x0C},
                   {0x00, 0x2D},
                   {0x02, 0x00},
                   {0x04, 0x5B},
                   {0x06, 0x00},
                   {0x08, 0x59},
                   {0x0A, 0x01},
                   {0x0C, 0x87},
                   {0x0E, 0x01}});
  list.push_back({false, 0x120, status});
  if (long_frame) {
    add_pairs(list, {{0x10, 0x04},
                     {0x12, 0x00},
                     {0x14, 0x35},
                     {0x16, 0x00},
                     {0x18, 0x00},
                     {0x1A, 0x01},
                     {0x1C, 0x31},
                     {0x1E, 0x01}});
  } else {
    add_pairs(list, {{0x10, 0x03},
                     {0x12, 0x00},
                     {0x14, 0x1B},
                     {0x16, 0x00},
                     {0x18, 0xE6},
                     {0x1A, 0x00},
                     {0x1C, 0xFE},
                     {0x1E, 0x00}});
  }
  add_pairs(list, {{0x20, 0x04},
                   {0x22, 0x00},
                   {0x28, 0x00},
                   {0x2A, 0x00},
                   {0x38, 0x00},
                   {0x3A, 0x00},
                   {0x3C, 0x00},
                   {0x3E, 0x00}});
  list.push_back(out(0x126, 0x0B));
  return list;
}

void expect_same_trace(const std::vector<Access>& actual, const std::vector<Access>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].is_out, expected[i].is_out) << "access " << i;
    EXPECT_EQ(actual[i].port, expected[i].port) << "access " << i;
    EXPECT_EQ(actual[i].value, expected[i].value) << "access " << i;
  }
}

class InitBoard : public ::testing::TestWithParam<uint8_t> {};

TEST_P(InitBoard, WritesExactlyItsSequenceForTheFrameLength) {
  TracedRig t;
  t.board.status_bits = GetParam();
  init_board(t.driver());
  const bool long_frame = (GetParam() & status_long_frame) != 0;
  expect_same_trace(t.trace.accesses(), expected_init(long_frame, GetParam()));
}

// Other status bits play no part in the choice.
INSTANTIATE_TEST_SUITE_P(StatusBits, InitBoard, ::testing::Values(0x00, 0x10, 0xEF, 0xFF, 0x80));

// Everything the driver does to the board, once.
void exercise_driver(Station& s) {
  init_board(s.board);
  clear_frame_store(s.board);
  shutter_close(s.board);
  cooler_on(s.board);
  apply_antibloom(s.board, 1, true);
  guide_line_on(s.board, guide_axis1_plus);
  guide_line_off(s.board, guide_axis1_plus);
  testing::shuttered_exposure_shown(s, 5);
  ccd_read_frame(s.board, s.frames[1]);
  testing::live_full_frame_on_screen(s, 0);
  testing::live_sub_frame_on_screen(s, 1);
  load_frame_store(s.board, s.frames[1]);
}

struct BaseCase {
  const char* option;
  uint16_t base;
};

class BaseOption : public ::testing::TestWithParam<BaseCase> {};

TEST_P(BaseOption, MovesAllNinePortsAndNeverTouchesBasePlusSeven) {
  const BaseCase c = GetParam();
  TracedRig t(c.base);
  std::vector<std::string> arguments;
  if (*c.option) arguments.emplace_back(c.option);
  parse_options(t.station(), arguments);
  exercise_driver(t.station());
  std::set<uint16_t> ports;
  for (const Access& a : t.trace.accesses()) ports.insert(a.port);
  const std::set<uint16_t> expected{
      c.base,
      static_cast<uint16_t>(c.base + 1),
      static_cast<uint16_t>(c.base + 2),
      static_cast<uint16_t>(c.base + 3),
      static_cast<uint16_t>(c.base + 4),
      static_cast<uint16_t>(c.base + 5),
      static_cast<uint16_t>(c.base + 6),
      static_cast<uint16_t>(c.base + 8),
      static_cast<uint16_t>(c.base + 9),
  };
  EXPECT_EQ(ports, expected);
}

INSTANTIATE_TEST_SUITE_P(Options, BaseOption,
                         ::testing::Values(BaseCase{"", 0x120}, BaseCase{"-a", 0x120},
                                           BaseCase{"-b", 0x130}, BaseCase{"-C", 0x320},
                                           BaseCase{"-d", 0x330}));

TEST(ControlLines, CoolerOnWithShutterClosedWrites0x4C) {
  TracedRig t;
  Board& b = t.driver();
  shutter_close(b);
  t.trace.clear();
  cooler_on(b);
  EXPECT_EQ(t.writes_to(0x128), std::vector<uint8_t>{0x4C});
}

struct LineCase {
  const char* name;
  void (*operation)(Board&);
  uint8_t expected;  // from the initial word 0x0040
};

class ControlLineOperation : public ::testing::TestWithParam<LineCase> {};

TEST_P(ControlLineOperation, IsOneReadModifyWriteOfTheControlWord) {
  TracedRig t;
  GetParam().operation(t.driver());
  EXPECT_EQ(t.writes_to(0x128), std::vector<uint8_t>{GetParam().expected});
  EXPECT_EQ(t.driver().control_word, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, ControlLineOperation,
                         ::testing::Values(LineCase{"shutter_close", shutter_close, 0x44},
                                           LineCase{"shutter_open", shutter_open, 0x40},
                                           LineCase{"cooler_on", cooler_on, 0x48},
                                           LineCase{"cooler_off", cooler_off, 0x40}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ControlLines, ShutterCloseWaitsFortyMillisecondsAndOpenDoesNot) {
  TracedRig t;
  const uint64_t start_us = t.rig->clock().now_us();
  shutter_close(t.driver());
  EXPECT_EQ(t.rig->clock().now_us() - start_us, 40'000u);
  shutter_open(t.driver());
  EXPECT_EQ(t.rig->clock().now_us() - start_us, 40'000u);
}

TEST(ControlLines, AntibloomWritesAtOnceOnlyWhenAsked) {
  TracedRig t;
  apply_antibloom(t.driver(), 1, false);
  EXPECT_TRUE(t.writes_to(0x128).empty());
  EXPECT_EQ(t.driver().control_word, 0xC0);
  apply_antibloom(t.driver(), 0, true);
  apply_antibloom(t.driver(), 1, true);
  EXPECT_EQ(t.writes_to(0x128), (std::vector<uint8_t>{0x40, 0xC0}));
}

struct PatternCase {
  const char* name;
  void (*operation)(Board&);
  std::vector<uint8_t> patterns;
};

class ClockPattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(ClockPattern, KeepsAntibloomCoolerAndShutter) {
  for (uint16_t kept : {0x0040, 0x00CC, 0x0044, 0x0088}) {
    TracedRig t;
    t.driver().control_word = kept;
    GetParam().operation(t.driver());
    std::vector<uint8_t> expected;
    for (uint8_t p : GetParam().patterns)
      expected.push_back(static_cast<uint8_t>((kept & 0x8C) + p));
    EXPECT_EQ(t.writes_to(0x128), expected) << std::hex << kept;
    EXPECT_EQ(t.driver().control_word, kept) << "the patterns never change the word";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, ClockPattern,
    ::testing::Values(PatternCase{"shift_pixel", shift_pixel, {0x50, 0x70}},
                      PatternCase{"transfer_line", transfer_line, {0x52, 0x50, 0x70}},
                      PatternCase{"signal_phase", signal_phase, {0x50, 0x30, 0x10}},
                      PatternCase{"reference_phase", reference_phase, {0x30, 0x70, 0x10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClockPattern, AllLinesSetGives0x8CPlusPattern) {
  TracedRig t;
  Board& b = t.driver();
  apply_antibloom(b, 1, false);
  cooler_on(b);
  shutter_close(b);
  t.trace.clear();
  transfer_line(b);
  EXPECT_EQ(t.writes_to(0x128), (std::vector<uint8_t>{0xDE, 0xDC, 0xFC}));
}

TEST(GuideLines, EveryWriteHasBit0x20AndNothingIsWrittenBeforeTheFirst) {
  TracedRig t;
  Board& b = t.driver();
  init_board(b);
  clear_frame_store(b);
  EXPECT_TRUE(t.writes_to(0x129).empty());
  for (uint16_t line : {guide_axis1_plus, guide_axis1_minus, guide_axis2_plus, guide_axis2_minus}) {
    guide_line_on(b, line);
  }
  for (uint16_t line : {guide_axis2_minus, guide_axis1_plus, guide_axis2_plus, guide_axis1_minus}) {
    guide_line_off(b, line);
  }
  const std::vector<uint8_t> expected{0x28, 0x2C, 0x2E, 0x2F, 0x2E, 0x26, 0x24, 0x20};
  EXPECT_EQ(t.writes_to(0x129), expected);
}

TEST(FrameStore, ClearLeavesEveryByteAt48) {
  TestRig rig;
  init_board(rig.station().board);
  clear_frame_store(rig.station().board);
  const std::vector<uint8_t>& store = rig.sim()->frame_store();
  ASSERT_EQ(store.size(), 65536u);
  for (size_t a = 0; a < store.size(); ++a) ASSERT_EQ(store[a], 48) << a;
  EXPECT_EQ(rig.sim()->mode_register(), 0x0B);
}

TEST(Clear, IssuesItsCyclesBackToBackWithoutHandshake) {
  TracedRig t;
  ccd_clear(t.driver());
  const std::vector<uint8_t> cycle{0x52, 0x50, 0x70, 0x52, 0x50, 0x70, 0x50, 0x70, 0x50, 0x70};
  std::vector<uint8_t> expected;
  for (int i = 0; i < 384; ++i) expected.insert(expected.end(), cycle.begin(), cycle.end());
  EXPECT_EQ(t.writes_to(0x128), expected);
  EXPECT_EQ(t.trace.accesses().size(), expected.size()) << "no reads, no other ports";
  EXPECT_EQ(t.rig->clock().now_us(), 0u) << "no delay";
}

}  // namespace
}  // namespace ccd
