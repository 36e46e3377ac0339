#pragma once
// The two limits of the interactive stretch, in histogram bins of 32 values, and what
// each key does to them. Kept apart from the screen so the rules can be checked alone.

#include <cstdint>

namespace ccd {

inline constexpr int16_t stretch_bin_values = 32;
inline constexpr int16_t stretch_top_bin = 128;

struct StretchLimits {
  int16_t low = 0;                 // 0..127
  int16_t high = stretch_top_bin;  // 1..128, always above low
  bool moving_high = false;        // which limit the keys move; low first
};

enum class StretchStep { keep_going, switched, apply, cancel };

// Acts on one key and corrects the moved limit so that low < high stays true.
StretchStep apply_stretch_key(StretchLimits& limits, int key);

}  // namespace ccd
