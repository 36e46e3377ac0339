#include "process/stretch_limits.h"

#include <cstddef>  // keyboard.h uses size_t without including it

#include "platform/keyboard.h"

namespace ccd {

namespace {

int16_t key_step(int key) {
  switch (key) {
    case key::page_up: return 10;
    case key::page_down: return -10;
    case key::right: return 1;
    case key::left: return -1;
    default: return 0;
  }
}

void correct_limits(StretchLimits& limits) {
  if (limits.moving_high) {
    if (limits.high > stretch_top_bin) limits.high = stretch_top_bin;
    if (limits.high <= limits.low) limits.high = static_cast<int16_t>(limits.low + 1);
  } else {
    if (limits.low < 0) limits.low = 0;
    if (limits.low >= limits.high) limits.low = static_cast<int16_t>(limits.high - 1);
  }
}

}  // namespace

StretchStep apply_stretch_key(StretchLimits& limits, int key) {
  if (key == key::enter) return StretchStep::apply;
  if (key == key::esc) return StretchStep::cancel;
  if (key == key::space) {
    limits.moving_high = !limits.moving_high;
    correct_limits(limits);
    return StretchStep::switched;
  }
  int16_t& moved = limits.moving_high ? limits.high : limits.low;
  moved = static_cast<int16_t>(moved + key_step(key));
  correct_limits(limits);
  return StretchStep::keep_going;
}

}  // namespace ccd
