#pragma once
// Fast, seeded random numbers for the simulated camera: a xorshift generator and a
// table of normally distributed values, so that drawing the read noise of one sample
// is a few integer operations and one table look-up.

#include <array>
#include <cmath>
#include <cstdint>

namespace ccd::sim {

class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {
    if (state_ == 0) state_ = 1;
  }
  uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // Uniform in [0, 1).
  double uniform() { return (next() >> 8) * (1.0 / 16777216.0); }
  // Uniform in [low, high).
  double uniform(double low, double high) { return low + (high - low) * uniform(); }
  // Normal with mean 0 and standard deviation 1 (Box-Muller; exact, not tabled).
  double gaussian() {
    const double u1 = (next() >> 8) * (1.0 / 16777216.0) + (0.5 / 16777216.0);
    const double u2 = uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
  }

 private:
  uint32_t state_;
};

// Unit normal deviates from a table filled once from the seed.
class GaussianTable {
 public:
  explicit GaussianTable(uint32_t seed) : random_(seed) {
    for (float& value : table_) value = static_cast<float>(random_.gaussian());
  }
  float next() { return table_[random_.next() & (table_size - 1)]; }

 private:
  static constexpr uint32_t table_size = 8192;
  Random random_;
  std::array<float, table_size> table_{};
};

}  // namespace ccd::sim
