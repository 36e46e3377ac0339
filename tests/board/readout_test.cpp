// The CCD readouts, the live display mapping and the copy of a frame into the frame
// store, against a scripted board that says which sample it gives.
#include "board/readout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/tracing_bus.h"
#include "support/scripted_board.h"
#include "support/test_station.h"

namespace ccd {
namespace {

using testing::RigOptions;
using testing::SampleKind;
using testing::ScriptedBoard;
using testing::ScriptedRig;
using testing::TestRig;
using Access = TracingBus::Access;

// ---- the double-sampling rule

struct SampleCase {
  uint16_t signal;
  uint16_t reference;
  uint16_t expected;
};

class DoubleSampling : public ::testing::TestWithParam<SampleCase> {};

TEST_P(DoubleSampling, CutsThePedestalAtFullScaleBeforeSubtracting) {
  const SampleCase c = GetParam();
  EXPECT_EQ(double_sampled_value(c.signal, c.reference), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DoubleSampling,
    ::testing::Values(SampleCase{4095, 0, 4095},          // pedestal cut at 4095 first
                      SampleCase{4000, 5, 4090},          // 4100 -> 4095, minus 5
                      SampleCase{0, 101, 0},              // reference above signal + 100
                      SampleCase{50, 4095, 0},            //
                      SampleCase{0, 100, 0},              //
                      SampleCase{0, 99, 1},               //
                      SampleCase{200, 200, 100},          // equal samples leave the pedestal
                      SampleCase{0xF123, 0xA023, 356}));  // bits 12..15 ignored

// ---- the full readout

// Pixel j of line k gets a signal that names it; the reference is 100 so that the
// stored value is the signal itself.
uint16_t naming_signal(int line, int pixel) {
  return static_cast<uint16_t>((line * 7 + pixel) % 4000);
}

void script_named_pixels(ScriptedBoard& board) {
  board.sample = [](SampleKind kind, int line, int number) -> uint16_t {
    if (kind == SampleKind::reference) return 100;
    if (kind == SampleKind::signal && number >= 1) return naming_signal(line, number - 1);
    return 0;
  };
}

struct OrderCase {
  bool reversed;
  const char* name;
};

class FullReadoutOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(FullReadoutOrder, PlacesEveryLineAndPixel) {
  ScriptedRig t;
  script_named_pixels(t.board);
  t.board.status_bits =
      static_cast<uint8_t>(status_ready | (GetParam().reversed ? status_reverse_lines : 0));
  Frame& frame = t.station().frames[1];
  ASSERT_EQ(ccd_read_frame(t.station().board, frame), BoardResult::ok);
  EXPECT_EQ(t.board.transfers(), 165);
  for (int k = 0; k < 165; ++k) {
    const int row = GetParam().reversed ? 164 - k : k;
    for (int j = 0; j < 192; ++j) {
      ASSERT_EQ(frame[static_cast<size_t>(row * 192 + j)], naming_signal(k, j)) << k << "," << j;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, FullReadoutOrder,
                         ::testing::Values(OrderCase{false, "A"}, OrderCase{true, "B"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FullReadout, OrderAFillsFromElementZeroAndOrderBEndsWithTheFirstLine) {
  for (bool reversed : {false, true}) {
    ScriptedRig t;
    t.board.sample = [](SampleKind kind, int line, int) -> uint16_t {
      if (kind != SampleKind::signal) return 0;
      return line == 0 ? 1000 : 0;  // only the first line read is bright
    };
    t.board.status_bits =
        static_cast<uint8_t>(status_ready | (reversed ? status_reverse_lines : 0));
    Frame& frame = t.station().frames[2];
    ASSERT_EQ(ccd_read_frame(t.station().board, frame), BoardResult::ok);
    const size_t first = reversed ? frame_pixels - 192 : 0;
    for (size_t e = 0; e < frame_pixels; ++e) {
      const bool in_first_line = e >= first && e < first + 192;
      ASSERT_EQ(frame[e], in_first_line ? 1100 : 100) << e;
    }
    // The first line read is image line X = 164 in order A and X = 0 in order B.
    EXPECT_EQ(frame[frame_element(reversed ? 0 : 164, 100)], 1100);
  }
}

TEST(FullReadout, AppliesThePedestalRuleToTheBoardsSamples) {
  struct Case {
    uint16_t signal, reference, stored;
  };
  for (Case c : {Case{4095, 0, 4095}, Case{10, 200, 0}, Case{0x7FFF, 0xF000, 4095}}) {
    ScriptedRig t;
    t.board.sample = [c](SampleKind kind, int, int) -> uint16_t {
      return kind == SampleKind::reference ? c.reference : c.signal;
    };
    Frame& frame = t.station().frames[1];
    ASSERT_EQ(ccd_read_frame(t.station().board, frame), BoardResult::ok);
    EXPECT_EQ(frame[0], c.stored);
    EXPECT_EQ(frame[frame_pixels - 1], c.stored);
  }
}

TEST(FullReadout, TurnsAntibloomOffForTheReadoutAndBackAfter) {
  ScriptedRig t;
  TracingBus trace(t.board, nullptr, true);
  Station& s = t.station();
  s.board.bus = &trace;
  apply_antibloom(s.board, 1, false);
  cooler_on(s.board);
  trace.clear();
  ASSERT_EQ(ccd_read_frame(s.board, s.frames[1]), BoardResult::ok);
  std::vector<uint8_t> control;
  for (const auto& a : trace.accesses()) {
    if (a.is_out && a.port == 0x128) control.push_back(a.value);
  }
  ASSERT_FALSE(control.empty());
  EXPECT_EQ(control.front(), 0x48) << "antibloom off, clock lines idle";
  EXPECT_EQ(control.back(), 0xC8) << "antibloom back, clock lines idle";
  for (size_t i = 1; i + 1 < control.size(); ++i) ASSERT_EQ(control[i] & 0x80, 0) << i;
  EXPECT_EQ(s.board.control_word, 0xC8);
}

TEST(FullReadout, FollowsTheLineSequenceAccessByAccess) {
  ScriptedRig t;
  TracingBus trace(t.board, nullptr, true);
  Station& s = t.station();
  s.board.bus = &trace;
  ASSERT_EQ(ccd_read_frame(s.board, s.frames[1]), BoardResult::ok);
  const auto& a = trace.accesses();
  // Start: the control word, the status read, then the first line's 192 flush shifts.
  ASSERT_GT(a.size(), 2u + 384u + 3u);
  EXPECT_TRUE(a[0].is_out && a[0].port == 0x128);
  EXPECT_TRUE(!a[1].is_out && a[1].port == 0x120);
  for (size_t i = 0; i < 384; ++i) EXPECT_EQ(a[2 + i].value, i % 2 == 0 ? 0x50 : 0x70) << i;
  // Per line: 384 flush writes, 3 transfer writes, 33 phase writes, a poll, the
  // discarded two-byte read and a poll; then per pixel two phases of 3 writes, four
  // polls and two two-byte reads.
  const size_t per_line = 384 + 3 + 33 + 1 + 2 + 1 + 192 * (6 + 4 + 4);
  EXPECT_EQ(a.size(), 2 + 165 * per_line + 1);
}

// ---- the live readouts

// A live pixel's sample names its line and pixel; shift 4 makes it a display value.
uint16_t live_sample(int line, int pixel) { return static_cast<uint16_t>((line * 5 + pixel) * 6); }

void script_live(ScriptedBoard& board) {
  board.sample = [](SampleKind kind, int line, int number) -> uint16_t {
    if (kind != SampleKind::shifted || number == 0) return 0xFFFF;  // the discarded read
    return live_sample(line, number - 1);
  };
}

TEST_P(FullReadoutOrder, LiveFullFrameFillsTheFrameStoreAtYX) {
  ScriptedRig t;
  script_live(t.board);
  t.board.status_bits = static_cast<uint8_t>(status_ready | status_frame_store_only |
                                             (GetParam().reversed ? status_reverse_lines : 0));
  Board& b = t.station().board;
  b.live_offset = 0;
  b.live_shift = 4;
  ASSERT_EQ(testing::live_full_frame_on_screen(t.station(), 0), BoardResult::ok);
  for (int k = 0; k < 165; ++k) {
    const int x = GetParam().reversed ? k : 164 - k;
    for (int p = 0; p < 192; ++p) {
      const int y = 191 - p;
      const uint8_t expected = live_level(b, static_cast<int16_t>(live_sample(k, p)));
      ASSERT_EQ(t.board.store[static_cast<size_t>(y) << 8 | static_cast<size_t>(x)], expected)
          << k << "," << p;
    }
  }
}

TEST_P(FullReadoutOrder, LiveSubFrameFillsOnlyItsWindow) {
  ScriptedRig t;
  script_live(t.board);
  std::fill(t.board.store.begin(), t.board.store.end(), 7);
  t.board.status_bits = static_cast<uint8_t>(status_ready | status_frame_store_only |
                                             (GetParam().reversed ? status_reverse_lines : 0));
  Board& b = t.station().board;
  b.live_shift = 4;
  ASSERT_EQ(testing::live_sub_frame_on_screen(t.station(), 0), BoardResult::ok);
  EXPECT_EQ(t.board.transfers(), 41 + 82);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const uint8_t stored = t.board.store[static_cast<size_t>(y) << 8 | static_cast<size_t>(x)];
      const bool inside = y >= 48 && y <= 143 && x >= 41 && x <= 122;
      if (!inside) {
        ASSERT_EQ(stored, 7) << x << "," << y;
        continue;
      }
      const int window_line = GetParam().reversed ? x - 41 : 81 - (x - 41);
      const int line = 41 + window_line;
      const int pixel = 143 - y;  // counter 95 first, Y = counter + 48
      ASSERT_EQ(stored, live_level(b, static_cast<int16_t>(live_sample(line, pixel))))
          << x << "," << y;
    }
  }
}

// One line of a live pass, access by access: its transfer, the six leading shifts, a
// poll and the discarded low byte; then per pixel the ready poll, the shift, the
// frame-store address (Y, then X), the busy poll, the sample low byte first, the
// pixel's display level into the frame store and the status read.
TEST(LiveReadout, FollowsThePixelSequenceAccessByAccess) {
  ScriptedRig t;
  script_live(t.board);
  t.board.status_bits = status_ready;
  TracingBus trace(t.board, nullptr, true);
  Board& b = t.station().board;
  b.bus = &trace;
  b.live_offset = 30;
  b.live_shift = 1;
  ASSERT_EQ(testing::live_full_frame_on_screen(t.station(), 1), BoardResult::ok);
  const auto& a = trace.accesses();
  constexpr size_t line_start = 3 + 12 + 2;
  constexpr size_t per_pixel = 10;
  constexpr size_t per_line = line_start + 192 * per_pixel;
  ASSERT_EQ(a.size(), 2 + 165 * per_line + 1);
  struct Expected {
    bool is_out;
    uint16_t port;
  };
  const Expected start[line_start] = {
      {true, 0x128}, {true, 0x128}, {true, 0x128},                 // transfer
      {true, 0x128}, {true, 0x128}, {true, 0x128}, {true, 0x128},  // leading shifts
      {true, 0x128}, {true, 0x128}, {true, 0x128}, {true, 0x128},  {true, 0x128},
      {true, 0x128}, {true, 0x128}, {true, 0x128}, {false, 0x120}, {false, 0x124}};
  for (int line : {0, 1, 164}) {
    const size_t first = 2 + static_cast<size_t>(line) * per_line;
    for (size_t i = 0; i < line_start; ++i) {
      EXPECT_EQ(a[first + i].is_out, start[i].is_out) << line << ": " << i;
      EXPECT_EQ(a[first + i].port, start[i].port) << line << ": " << i;
    }
    for (int p : {0, 1, 191}) {
      const size_t at = first + line_start + static_cast<size_t>(p) * per_pixel;
      const auto x = static_cast<uint8_t>(164 - line);
      const auto level = live_level(b, static_cast<int16_t>(live_sample(line, p)));
      const Access pixel[per_pixel] = {
          {false, 0x120, status_ready},
          {true, 0x128, a[at + 1].value},
          {true, 0x128, a[at + 2].value},
          {true, 0x123, static_cast<uint8_t>(191 - p)},
          {true, 0x122, x},
          {false, 0x120, status_ready},
          {false, 0x124, static_cast<uint8_t>(live_sample(line, p) & 0xFF)},
          {false, 0x125, static_cast<uint8_t>(live_sample(line, p) >> 8)},
          {true, 0x121, level},
          {false, 0x120, status_ready}};
      for (size_t i = 0; i < per_pixel; ++i) {
        EXPECT_EQ(a[at + i].is_out, pixel[i].is_out) << line << "," << p << ": " << i;
        EXPECT_EQ(a[at + i].port, pixel[i].port) << line << "," << p << ": " << i;
        EXPECT_EQ(a[at + i].value, pixel[i].value) << line << "," << p << ": " << i;
      }
    }
  }
}

// Answers as the board behind it, but ready goes away for good after a number of
// status reads.
class ReadyGoesAway final : public PortBus {
 public:
  ReadyGoesAway(PortBus& inner, int ready_reads) : inner_(inner), ready_reads_(ready_reads) {}
  void out(uint16_t port, uint8_t value) override { inner_.out(port, value); }
  uint8_t in(uint16_t port) override {
    const uint8_t value = inner_.in(port);
    if (port != 0x120) return value;
    return ready_reads_-- > 0 ? value : static_cast<uint8_t>(value & ~status_ready);
  }

 private:
  PortBus& inner_;
  int ready_reads_;
};

struct StopCase {
  const char* name;
  int ready_reads;  // status reads that still see ready
  int pixels_read;  // pixels stored before the poll that gives up
};

class LiveReadoutStop : public ::testing::TestWithParam<StopCase> {};

// A pixel whose store was made counts: it is in the frame store and its display level
// is the board's last one. The pixel whose ready poll gives up, and all after it, are
// not read.
TEST_P(LiveReadoutStop, KeepsThePixelsStoredBeforeThePollThatGaveUp) {
  const StopCase c = GetParam();
  ScriptedRig t;
  script_live(t.board);
  t.board.status_bits = status_ready;
  std::fill(t.board.store.begin(), t.board.store.end(), 9);
  ReadyGoesAway bus(t.board, c.ready_reads);
  Board& b = t.station().board;
  b.bus = &bus;
  b.live_offset = 0;
  b.live_shift = 0;
  EXPECT_EQ(testing::live_full_frame_on_screen(t.station(), 1), BoardResult::no_answer);
  EXPECT_TRUE(b.gave_up);
  for (int n = 0; n < 2 * 192; ++n) {
    const int line = n / 192, pixel = n % 192;
    const size_t at = static_cast<size_t>(191 - pixel) << 8 | static_cast<size_t>(164 - line);
    const uint8_t expected =
        n < c.pixels_read ? live_level(b, static_cast<int16_t>(live_sample(line, pixel))) : 9;
    ASSERT_EQ(t.board.store[at], expected) << "line " << line << ", pixel " << pixel;
  }
  const int last = c.pixels_read - 1;
  EXPECT_EQ(b.display_level,
            live_level(b, static_cast<int16_t>(live_sample(last / 192, last % 192))));
}

// The first status read tells the line order; a line starts with a busy poll; a pixel
// reads the status three times (ready, busy, after its store).
INSTANTIATE_TEST_SUITE_P(
    Stops, LiveReadoutStop,
    ::testing::Values(StopCase{"within_a_line", 1 + 1 + 3 * 5, 5},
                      StopCase{"at_a_lines_first_pixel", 1 + (1 + 3 * 192) + 1, 192},
                      StopCase{"at_a_lines_last_pixel", 1 + (1 + 3 * 192) + 1 + 3 * 191,
                               192 + 191}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return info.param.name; });

TEST(LiveReadout, KeepsAllSixteenBitsOfTheSample) {
  ScriptedRig t;
  t.board.status_bits = status_ready | status_frame_store_only;
  // Above bit 11 the value still counts: 0x1010 is 4112, far above 12 bits; 0x8000
  // and above are negative and show as 0.
  t.board.sample = [](SampleKind, int, int number) -> uint16_t {
    return number == 1 ? 0x1010 : number == 2 ? 0x8000 : 0;
  };
  Board& b = t.station().board;
  b.live_shift = 0;
  b.live_offset = 4000;
  ASSERT_EQ(testing::live_full_frame_on_screen(t.station(), 1), BoardResult::ok);
  EXPECT_EQ(t.board.store[191 << 8 | 164], 112);  // first pixel: Y 191 of X 164
  EXPECT_EQ(t.board.store[190 << 8 | 164], 0);
}

struct LevelCase {
  int16_t offset, shift, sample;
  uint8_t expected;
};

class LiveLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LiveLevel, SubtractsTheOffsetShiftsAndCapsAt255) {
  EmptyBus bus;
  VirtualClock clock;
  Board board(bus, clock);
  board.live_offset = GetParam().offset;
  board.live_shift = GetParam().shift;
  EXPECT_EQ(live_level(board, GetParam().sample), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LiveLevel,
                         ::testing::Values(LevelCase{400, 2, 400, 0}, LevelCase{400, 2, 404, 1},
                                           LevelCase{400, 2, 1419, 254},
                                           LevelCase{400, 2, 1420, 255},
                                           LevelCase{400, 2, 30000, 255},
                                           LevelCase{400, 0, 654, 254}, LevelCase{400, 0, 655, 255},
                                           LevelCase{400, 0, 656, 255}, LevelCase{400, 0, 399, 0},
                                           LevelCase{0, 4, -5, 0}, LevelCase{0, 4, -32768, 0},
                                           LevelCase{0, 4, 4095, 255}, LevelCase{508, 4, 4095, 224},
                                           LevelCase{0, 0, 1, 1}));

// ---- the copy of a frame into the frame store

TEST(LoadFrameStore, ShiftsByFourAndCapsAt255AtYX) {
  ScriptedRig t;
  Station& s = t.station();
  Frame& frame = s.frames[3];
  struct Case {
    int x, y;
    uint16_t value;
    uint8_t stored;
  };
  const Case cases[] = {{0, 0, 4095, 255},
                        {164, 191, 16, 1},
                        {10, 20, 15, 0},
                        {100, 50, 4080, 255},
                        {50, 100, 4079, 254},
                        {1, 2, 0xFFFF, 255},
                        // A flat's values past 4095, whose low bits after the shift are not 255.
                        {3, 4, 4096, 255},
                        {5, 6, 6000, 255}};
  for (const Case& c : cases) frame[frame_element(c.x, c.y)] = c.value;
  load_frame_store(s.board, frame);
  for (const Case& c : cases) {
    EXPECT_EQ(t.board.store[static_cast<size_t>(c.y) << 8 | static_cast<size_t>(c.x)], c.stored)
        << c.x << "," << c.y;
  }
  EXPECT_EQ(t.board.store[192 << 8 | 0], 0) << "nothing outside the image";
  EXPECT_EQ(t.board.store[0 << 8 | 165], 0);
}

}  // namespace
}  // namespace ccd
