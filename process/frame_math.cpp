#include "process/frame_math.h"

#include <array>
#include <cmath>

namespace ccd {

namespace {

constexpr uint16_t wrap_span = 4096;

// Frame values are 16-bit words: every intermediate is cut back to 16 bits as the
// station's arithmetic has always done.
constexpr uint16_t word(uint32_t value) { return static_cast<uint16_t>(value); }

template <Clipping clip>
void add_loop(const Frame& source, Frame& dest) {
  for (size_t i = 0; i < frame_pixels; ++i) {
    const uint16_t t = word(uint32_t{dest[i]} + source[i]);
    const uint16_t over = clip == Clipping::on ? max_level : word(t - wrap_span);
    dest[i] = t > max_level ? over : t;
  }
}

template <Clipping clip>
void subtract_loop(const Frame& source, Frame& dest) {
  for (size_t i = 0; i < frame_pixels; ++i) {
    const uint16_t s = source[i];
    const uint16_t d = dest[i];
    const uint16_t under = clip == Clipping::on ? uint16_t{0} : word(wrap_span - word(s - d));
    // The comparison is a signed 16-bit one, as the original arithmetic did it.
    dest[i] = static_cast<int16_t>(s) > static_cast<int16_t>(d) ? under : word(d - s);
  }
}

std::array<uint16_t, 65536> build_log_table() {
  std::array<uint16_t, 65536> table{};
  for (uint32_t v = 0; v < table.size(); ++v) table[v] = log_level(static_cast<uint16_t>(v));
  return table;
}

}  // namespace

void copy_values(const Frame& source, Frame& dest) {
  if (&source != &dest) dest = source;
}

void add_values(const Frame& source, Frame& dest, Clipping clipping) {
  if (clipping == Clipping::on) {
    add_loop<Clipping::on>(source, dest);
  } else {
    add_loop<Clipping::off>(source, dest);
  }
}

void subtract_values(const Frame& source, Frame& dest, Clipping clipping) {
  if (clipping == Clipping::on) {
    subtract_loop<Clipping::on>(source, dest);
  } else {
    subtract_loop<Clipping::off>(source, dest);
  }
}

void average_values(const Frame& source, Frame& dest) {
  for (size_t i = 0; i < frame_pixels; ++i) {
    dest[i] = static_cast<uint16_t>(word(uint32_t{dest[i]} + source[i]) >> 1);
  }
}

void divide_by_flat(Frame& frame, const Frame& flat) {
  for (size_t i = 0; i < frame_pixels; ++i) {
    const uint32_t f = flat[i] == 0 ? flat_unity : flat[i];
    const uint32_t q = uint32_t{frame[i]} * flat_unity / f;
    frame[i] = q > max_level ? max_level : static_cast<uint16_t>(q);
  }
}

void subtract_thermal(Frame& frame, const Frame& thermal) {
  for (size_t i = 0; i < frame_pixels; ++i) {
    const uint16_t t = word(uint32_t{frame[i]} - thermal[i]);
    frame[i] = t > max_level ? uint16_t{0} : t;
  }
}

uint16_t log_level(uint16_t value) {
  const uint16_t v = value < 1 ? uint16_t{1} : value;
  const auto r = static_cast<int32_t>(std::log10(static_cast<double>(v)) * log_scale);
  return r >= max_level ? max_level : static_cast<uint16_t>(r);
}

void log_values(Frame& frame) {
  static const std::array<uint16_t, 65536> table = build_log_table();
  for (uint16_t& value : frame) value = table[value];
}

void stretch_values(Frame& frame, uint16_t high, uint16_t low) {
  // The interactive stretch keeps high - low at 32 or more; a caller handing equal
  // limits gets 0 for the one value between them instead of a division by zero.
  const uint32_t span = high > low ? uint32_t{high} - low : 1;
  for (uint16_t& value : frame) {
    const uint32_t v = value;
    const uint32_t scaled = v >= low ? (v - low) * max_level / span : 0;
    const uint16_t inside = scaled > max_level ? max_level : static_cast<uint16_t>(scaled);
    value = v > high ? max_level : (v < low ? uint16_t{0} : inside);
  }
}

FlatScaling normalise_flat(Frame& flat) {
  uint32_t sum = 0;
  for (uint16_t value : flat) sum += value;
  const uint32_t mean = sum / frame_pixels;
  if (mean == 0) {
    flat.fill(flat_unity);
    return FlatScaling::blank;
  }
  for (uint16_t& value : flat) {
    const uint32_t q = uint32_t{value} * flat_unity / mean;
    value = q > 0xFFFF ? uint16_t{0xFFFF} : static_cast<uint16_t>(q);
  }
  return FlatScaling::scaled;
}

}  // namespace ccd
