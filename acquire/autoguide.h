#pragma once
// The autoguider: a box over a guide star, a calibration from its brightness, a dark
// reference and one-second guide cycles that pulse the four guide lines.

#include <array>
#include <cstdint>

#include "app/frames.h"

namespace ccd {

struct Station;

struct GuideState {
  int16_t box_x = 90;  // corner, kept in 1..157
  int16_t box_y = 90;  // corner, kept in 1..184
  uint16_t guide_intensity = 0;
  std::array<uint16_t, 4> guide_quadrants{};  // Q1..Q4
  std::array<uint16_t, 4> dark_quadrants{};   // R1..R4
  int16_t guide_error_1 = 0;
  int16_t guide_error_2 = 0;
  int16_t guide_steps = 20;
  std::array<int16_t, 4> pulse_counts{};  // axis1+, axis1-, axis2+, axis2-
  int16_t measure_x = 90;  // box corner given to prepare_guide_box
  int16_t measure_y = 90;
};

void autoguide_command(Station& s);
void autoguide(Station& s, int16_t x, int16_t y, Frame& frame);
void compute_guide_errors(GuideState& guide);
void prepare_guide_box(Station& s, int16_t x, int16_t y);
void measure_guide_box(Station& s, Frame& frame);

}  // namespace ccd
