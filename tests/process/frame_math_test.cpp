// The arithmetic of the frame operations on whole frames: wrap-around and saturation,
// the signed comparison of subtract, the guarded divisions, the log table and the
// linear stretch.
#include "process/frame_math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace ccd {
namespace {

// Runs the frame operations on frames built in memory and compares the results with worked values
// or with a per-value formula. Most cases fill a whole frame with one value, run the operation in
// place and require that value's result in every element, so a pixel left out anywhere shows up.
// Two-frame operations share one table through small adapters that fix the clipping mode and the
// argument order. The log and the flat division are also swept over all 16-bit inputs against
// log_level and flat_level.
Frame filled(uint16_t value) {
  Frame f;
  f.fill(value);
  return f;
}

bool all_equal(const Frame& f, uint16_t value) {
  return std::all_of(f.begin(), f.end(), [value](uint16_t v) { return v == value; });
}

using PairOp = void (*)(const Frame&, Frame&);

// The operation reads source and overwrites dest, so expected is what dest holds afterwards. For
// the subtractions this means dest minus source, not the other way round.
struct PairCase {
  const char* name;
  PairOp op;
  uint16_t source;
  uint16_t dest;
  uint16_t expected;
};

void add_off(const Frame& s, Frame& d) { add_values(s, d, Clipping::off); }
void add_on(const Frame& s, Frame& d) { add_values(s, d, Clipping::on); }
void sub_off(const Frame& s, Frame& d) { subtract_values(s, d, Clipping::off); }
void sub_on(const Frame& s, Frame& d) { subtract_values(s, d, Clipping::on); }
// The two corrections take the frame they change first, so this adapter and the next swap the
// arguments to fit PairOp. Passing them straight through would divide the flat by the image.
void flat(const Frame& s, Frame& d) { divide_by_flat(d, s); }
void thermal(const Frame& s, Frame& d) { subtract_thermal(d, s); }

class TwoFrameOps : public ::testing::TestWithParam<PairCase> {};

TEST_P(TwoFrameOps, EveryElementGetsTheResult) {
  const PairCase& c = GetParam();
  const Frame source = filled(c.source);
  Frame dest = filled(c.dest);
  c.op(source, dest);
  EXPECT_TRUE(all_equal(dest, c.expected)) << c.name << " gave " << dest[0];
}

// Wrapping takes 4096 off once and is not a mask: 60000 + 60000 is 54464 in 16 bits, and 54464 -
// 4096 = 50368. A negative difference gains 4096, as in 1000 - 3000 + 4096 = 2096. The signed case
// escapes clipping, so 100 - 40000 stays as the 16-bit word 25636. The average also loses its
// carry: 80000 becomes 14464, half of which is 7232. Flat results are dest * 2048 / source, so
// 2048 over 64 would be 65536 and is capped.
INSTANTIATE_TEST_SUITE_P(
    Cases, TwoFrameOps,
    ::testing::Values(PairCase{"add wraps", add_off, 2000, 3000, 904},
                      PairCase{"add clips", add_on, 2000, 3000, 4095},
                      PairCase{"add in range", add_off, 1000, 3000, 4000},
                      PairCase{"add at the top wraps to 0", add_off, 1, 4095, 0},
                      PairCase{"add up to full scale keeps it", add_off, 95, 4000, 4095},
                      PairCase{"add 16-bit overflow", add_off, 60000, 60000, 50368},
                      PairCase{"sub wraps", sub_off, 3000, 1000, 2096},
                      PairCase{"sub clips", sub_on, 3000, 1000, 0},
                      PairCase{"sub positive off", sub_off, 1000, 3000, 2000},
                      PairCase{"sub positive on", sub_on, 1000, 3000, 2000},
                      PairCase{"sub equal", sub_on, 1234, 1234, 0},
                      // 40000 is negative as a signed word, so it is not above 100.
                      PairCase{"sub signed compare", sub_on, 40000, 100, 25636},
                      PairCase{"average drops the half", average_values, 4094, 4095, 4094},
                      PairCase{"average 16-bit sum", average_values, 40000, 40000, 7232},
                      PairCase{"copy", copy_values, 17, 4000, 17},
                      PairCase{"flat unity", flat, 2048, 1000, 1000},
                      PairCase{"flat zero counts as unity", flat, 0, 1000, 1000},
                      PairCase{"flat caps at 4095", flat, 64, 2048, 4095},
                      PairCase{"flat halves", flat, 4096, 100, 50},
                      PairCase{"thermal negative floors", thermal, 150, 100, 0},
                      PairCase{"thermal positive", thermal, 100, 150, 50}));

TEST(FlatDivision, FrameResultAgreesWithTheFormula) {
  // Every 16-bit value over flat values around the points where rounding could go
  // wrong: small divisors, divisors near unity and powers of two, the largest ones.
  const std::vector<uint16_t> flats{0,    1,     2,     3,     5,     7,     63,    64,
                                    65,   1000,  2047,  2048,  2049,  3001,  4095,  4096,
                                    4097, 12345, 32767, 32768, 40000, 65521, 65534, 65535};
  for (uint16_t f : flats) {
    // Each pass covers the next frame_pixels inputs. Sums past 65535 wrap to small values in the
    // cast, so the last frame repeats inputs already tested and no 16-bit value is missed.
    for (uint32_t start = 0; start < 65536; start += frame_pixels) {
      Frame frame;
      for (size_t i = 0; i < frame_pixels; ++i) frame[i] = static_cast<uint16_t>(start + i);
      // The division overwrites the frame, so the inputs are kept for the formula and for the
      // failure message.
      const Frame input = frame;
      divide_by_flat(frame, filled(f));
      for (size_t i = 0; i < frame_pixels; ++i) {
        ASSERT_EQ(frame[i], flat_level(input[i], f)) << input[i] << " / " << f;
      }
    }
  }
}

// A flat of 0 gives the same answer as 2048, which leaves the value alone. The last line shows
// that a 16-bit input above 4095 is accepted: 65535 * 2048 / 65535 = 2048, which needs a product
// wider than 16 bits.
TEST(FlatDivision, FormulaAtItsEdges) {
  EXPECT_EQ(flat_level(1000, 2048), 1000);
  EXPECT_EQ(flat_level(1000, 0), 1000);
  EXPECT_EQ(flat_level(2048, 64), 4095);
  EXPECT_EQ(flat_level(4095, 2049), 4093);  // 4093.0009..., the fraction dropped
  EXPECT_EQ(flat_level(65535, 65535), 2048);
}

struct SameFrameCase {
  const char* name;
  PairOp op;
  uint16_t value;
  uint16_t expected;
};

class SameFrame : public ::testing::TestWithParam<SameFrameCase> {};

// Both arguments are the same frame, so each element must be read from both sides before it is
// written. An operation that cleared or partly updated its destination first would fail here.
TEST_P(SameFrame, SourceIsDestination) {
  const SameFrameCase& c = GetParam();
  Frame f = filled(c.value);
  c.op(f, f);
  EXPECT_TRUE(all_equal(f, c.expected)) << c.name << " gave " << f[0];
}

// Adding a frame to itself follows the usual wrap, 6000 - 4096 = 1904, and a flat divided by
// itself gives unity, 1000 * 2048 / 1000 = 2048.
INSTANTIATE_TEST_SUITE_P(Cases, SameFrame,
                         ::testing::Values(SameFrameCase{"copy", copy_values, 1234, 1234},
                                           SameFrameCase{"add doubles", add_off, 2000, 4000},
                                           SameFrameCase{"add wraps", add_off, 3000, 1904},
                                           SameFrameCase{"add clips", add_on, 3000, 4095},
                                           SameFrameCase{"sub gives 0", sub_off, 3000, 0},
                                           SameFrameCase{"average", average_values, 3001, 3001},
                                           SameFrameCase{"flat by itself", flat, 1000, 2048}));

// Neighbouring elements differ, so a copy that is shifted or stops early is caught, which a frame
// of one value could not show.
TEST(SameFrame, CopyOfADifferentFrameKeepsEveryElement) {
  Frame source;
  for (size_t i = 0; i < frame_pixels; ++i) source[i] = static_cast<uint16_t>(i % 4096);
  Frame dest = filled(0);
  copy_values(source, dest);
  EXPECT_EQ(dest, source);
}

struct LogCase {
  uint16_t value;
  uint16_t expected;
};

class LogLevels : public ::testing::TestWithParam<LogCase> {};

TEST_P(LogLevels, KnownPoints) {
  Frame f = filled(GetParam().value);
  log_values(f);
  EXPECT_TRUE(all_equal(f, GetParam().expected)) << GetParam().value << " gave " << f[0];
}

// The points fit 1130 * log10(value) with the fraction dropped: 2 gives 340.2 and 4095 gives
// 4081.8. Input 0 has no logarithm and is defined as 0, and large inputs stop at 4095.
INSTANTIATE_TEST_SUITE_P(Cases, LogLevels,
                         ::testing::Values(LogCase{0, 0}, LogCase{1, 0}, LogCase{2, 340},
                                           LogCase{10, 1130}, LogCase{4095, 4081},
                                           LogCase{4207, 4095}, LogCase{65535, 4095}));

TEST(LogLevels, OnlyFrom4207TheTopIsReached) {
  EXPECT_LT(log_level(4206), 4095);
  EXPECT_EQ(log_level(4207), 4095);
}

TEST(LogLevels, TableAgreesWithTheFormulaForEveryInput) {
  // Two frames hold all 65,536 inputs (the second half repeats the first).
  for (uint32_t start = 0; start < 65536; start += frame_pixels) {
    Frame f;
    for (size_t i = 0; i < frame_pixels; ++i) f[i] = static_cast<uint16_t>((start + i) & 0xFFFF);
    // log_values replaces the inputs in place, so the comparison needs this copy.
    const Frame input = f;
    log_values(f);
    for (size_t i = 0; i < frame_pixels; ++i) {
      ASSERT_EQ(f[i], log_level(input[i])) << "input " << input[i];
    }
  }
}

// The limits come high before low, in the order stretch_values takes them.
struct StretchCase {
  uint16_t high;
  uint16_t low;
  uint16_t value;
  uint16_t expected;
};

class StretchValues : public ::testing::TestWithParam<StretchCase> {};

TEST_P(StretchValues, MapsLowHighOntoFullScale) {
  const StretchCase& c = GetParam();
  Frame f = filled(c.value);
  stretch_values(f, c.high, c.low);
  EXPECT_TRUE(all_equal(f, c.expected)) << c.value << " gave " << f[0];
}

// Between the limits the result is (value - low) * 4095 / (high - low), fraction dropped: 480 in
// 320..640 gives 160 * 4095 / 320 = 2047.5, stored as 2047. With high 4096 even 4095 only reaches
// 4094. In the crossed case 50, 100 the value 60 is both above high and below low, and 4095 shows
// that the test against high wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, StretchValues,
    ::testing::Values(StretchCase{4096, 0, 4095, 4094}, StretchCase{4096, 0, 2048, 2047},
                      StretchCase{4096, 0, 0, 0}, StretchCase{640, 320, 319, 0},
                      StretchCase{640, 320, 641, 4095}, StretchCase{640, 320, 640, 4095},
                      StretchCase{640, 320, 480, 2047}, StretchCase{640, 320, 320, 0},
                      StretchCase{4096, 4064, 65535, 4095},
                      // Equal limits are never handed over by the stretch; no division by 0.
                      StretchCase{100, 100, 100, 0},
                      // Whatever the limits, above high is 4095 and below low is 0.
                      StretchCase{100, 100, 101, 4095}, StretchCase{100, 100, 99, 0},
                      StretchCase{50, 100, 60, 4095}, StretchCase{50, 100, 40, 0}));

// Scaling is value * flat_unity / mean, so with all pixels at the mean the level 777 cancels out.
TEST(FlatScaling, EqualPixelsBecomeUnity) {
  Frame f = filled(777);
  EXPECT_EQ(normalise_flat(f), FlatScaling::scaled);
  EXPECT_TRUE(all_equal(f, flat_unity));
}

// The mean is an integer division by the pixel count, so a sum one short of that count gives 0.
// Dividing by that mean is impossible, and a frame of unity makes a later flat division change
// nothing.
TEST(FlatScaling, BlankFlatBecomesNeutral) {
  Frame f = filled(0);
  f[5] = 31679;  // sum 31679: the mean is still 0
  EXPECT_EQ(normalise_flat(f), FlatScaling::blank);
  EXPECT_TRUE(all_equal(f, flat_unity));
}

// The low and high pixels offset each other, which keeps the mean exact: 500 * 2048 / 1000 = 1024
// and 1500 * 2048 / 1000 = 3072.
TEST(FlatScaling, KeepsRatiosToTheMean) {
  Frame f = filled(1000);
  f[0] = 500;
  f[1] = 1500;
  ASSERT_EQ(normalise_flat(f), FlatScaling::scaled);  // the sum is unchanged: mean 1000
  EXPECT_EQ(f[0], 1024);
  EXPECT_EQ(f[1], 3072);
  EXPECT_EQ(f[2], 2048);
}

// The oversized result is held at 65535 rather than wrapped, while the pixels at the mean still
// become 2048.
TEST(FlatScaling, PixelFarAboveTheMeanStoresTheTopWord) {
  Frame f = filled(1);
  f[0] = 4095;  // mean (31679 + 4095) / 31680 = 1, so 4095 * 2048 does not fit 16 bits
  ASSERT_EQ(normalise_flat(f), FlatScaling::scaled);
  EXPECT_EQ(f[0], 65535);
  EXPECT_EQ(f[1], 2048);
}

}  // namespace
}  // namespace ccd
