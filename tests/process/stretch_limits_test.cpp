// The keys of the interactive stretch and the corrections that keep low < high.
#include "process/stretch_limits.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "platform/keyboard.h"

namespace ccd {
namespace {

struct KeyCase {
  const char* name;
  StretchLimits before;
  int key;
  StretchStep step;
  int16_t low;
  int16_t high;
};

class StretchKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(StretchKeys, MovesAndCorrects) {
  const KeyCase& c = GetParam();
  StretchLimits limits = c.before;
  EXPECT_EQ(apply_stretch_key(limits, c.key), c.step) << c.name;
  EXPECT_EQ(limits.low, c.low) << c.name;
  EXPECT_EQ(limits.high, c.high) << c.name;
}

constexpr StretchLimits low_moved(int16_t low, int16_t high) { return {low, high, false}; }
constexpr StretchLimits high_moved(int16_t low, int16_t high) { return {low, high, true}; }

INSTANTIATE_TEST_SUITE_P(
    Cases, StretchKeys,
    ::testing::Values(
        KeyCase{"page down meets low", high_moved(50, 55), key::page_down, StretchStep::keep_going,
                50, 51},
        KeyCase{"page up at the top", high_moved(0, 128), key::page_up, StretchStep::keep_going, 0,
                128},
        KeyCase{"left at zero", low_moved(0, 128), key::left, StretchStep::keep_going, 0, 128},
        KeyCase{"page up low", low_moved(0, 128), key::page_up, StretchStep::keep_going, 10, 128},
        KeyCase{"page up low meets high", low_moved(125, 128), key::page_up,
                StretchStep::keep_going, 127, 128},
        KeyCase{"page down low below zero", low_moved(5, 128), key::page_down,
                StretchStep::keep_going, 0, 128},
        KeyCase{"right high", high_moved(0, 100), key::right, StretchStep::keep_going, 0, 101},
        KeyCase{"left high", high_moved(0, 100), key::left, StretchStep::keep_going, 0, 99},
        KeyCase{"left high meets low", high_moved(50, 51), key::left, StretchStep::keep_going, 50,
                51},
        KeyCase{"right low meets high", low_moved(99, 100), key::right, StretchStep::keep_going, 99,
                100},
        KeyCase{"other key", low_moved(3, 9), 'a', StretchStep::keep_going, 3, 9},
        KeyCase{"up arrow is not a limit key", low_moved(3, 9), key::up, StretchStep::keep_going, 3,
                9},
        KeyCase{"enter applies", low_moved(3, 9), key::enter, StretchStep::apply, 3, 9},
        KeyCase{"esc cancels", low_moved(3, 9), key::esc, StretchStep::cancel, 3, 9}));

TEST(StretchKeys, SpaceSwitchesTheMovedLimit) {
  StretchLimits limits;
  EXPECT_FALSE(limits.moving_high);
  EXPECT_EQ(apply_stretch_key(limits, key::space), StretchStep::switched);
  EXPECT_TRUE(limits.moving_high);
  apply_stretch_key(limits, key::left);
  EXPECT_EQ(limits.high, 127);
  EXPECT_EQ(apply_stretch_key(limits, key::space), StretchStep::switched);
  EXPECT_FALSE(limits.moving_high);
  apply_stretch_key(limits, key::right);
  EXPECT_EQ(limits.low, 1);
}

TEST(StretchKeys, StartsAtTheFullRange) {
  const StretchLimits limits;
  EXPECT_EQ(limits.low, 0);
  EXPECT_EQ(limits.high, 128);
}

}  // namespace
}  // namespace ccd
