// The autoguider's pure rules: calibration limits and guide_steps, the guide errors
// and pulses, the box limits and keys, and how the box's pixels become quadrants.
#include <gtest/gtest.h>

#include "acquire/autoguide.h"
#include "platform/keyboard.h"

namespace ccd {
namespace {

struct SignalCase {
  int32_t signal;
  int32_t light;  // all the light above the dark, the signal's included
  SignalVerdict verdict;
};

class CalibrationLimits : public ::testing::TestWithParam<SignalCase> {};

TEST_P(CalibrationLimits, AcceptsOnlyTheUsefulRange) {
  const SignalCase& c = GetParam();
  EXPECT_EQ(judge_calibration_signal(c.signal, c.light), c.verdict) << c.signal << " " << c.light;
}

INSTANTIATE_TEST_SUITE_P(Edges, CalibrationLimits,
                         ::testing::Values(SignalCase{1, 1, SignalVerdict::too_dim},
                                           SignalCase{99, 99, SignalVerdict::too_dim},
                                           SignalCase{100, 100, SignalVerdict::accepted},
                                           SignalCase{65000, 65000, SignalVerdict::accepted},
                                           SignalCase{65001, 65001, SignalVerdict::too_bright},
                                           SignalCase{65535, 65535, SignalVerdict::too_bright},
                                           // a faint star on a sky that is still dark enough
                                           SignalCase{500, 60000, SignalVerdict::accepted},
                                           // a box flooded to its edge
                                           SignalCase{1, 65001, SignalVerdict::too_bright},
                                           SignalCase{500, 250000, SignalVerdict::too_bright}));

TEST(BoxLight, AddsTheEdgesRiseOverTheDarkInEveryPixel) {
  EXPECT_EQ(box_light_above_dark(2800, 110, 100), 2800 + 64 * 10);
  EXPECT_EQ(box_light_above_dark(2800, 100, 100), 2800);
  EXPECT_EQ(box_light_above_dark(2800, 90, 100), 2800);  // an edge darker than the dark adds none
  EXPECT_EQ(box_light_above_dark(1, 3895, 100), 1 + 64 * 3795);
}

TEST(CalibrationSignal, IsTheLightAboveTheDarkProbeAndAtLeastOne) {
  EXPECT_EQ(calibration_signal(3000, 200), 2800);
  EXPECT_EQ(calibration_signal(200, 200), 1);
  EXPECT_EQ(calibration_signal(100, 65535), 1);  // a 32-bit difference, never a wrap
  EXPECT_EQ(calibration_signal(65535, 0), 65535);
}

struct StepsCase {
  int32_t signal;
  int16_t steps;
};

class GuideSteps : public ::testing::TestWithParam<StepsCase> {};

TEST_P(GuideSteps, FollowFromTheSignal) {
  EXPECT_EQ(guide_steps_for_signal(GetParam().signal), GetParam().steps) << GetParam().signal;
}

INSTANTIATE_TEST_SUITE_P(Table, GuideSteps,
                         ::testing::Values(StepsCase{100, 20}, StepsCase{1625, 20},
                                           StepsCase{1700, 19}, StepsCase{3250, 10},
                                           StepsCase{32500, 1}, StepsCase{65000, 1},
                                           StepsCase{1, 20}));

struct ErrorCase {
  std::array<uint16_t, 4> quadrants;
  std::array<uint16_t, 4> dark;
  int16_t error_1;
  int16_t error_2;
};

class GuideErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(GuideErrors, CompareTheHalvesOfTheBox) {
  GuideState guide;
  guide.guide_quadrants = GetParam().quadrants;
  guide.dark_quadrants = GetParam().dark;
  compute_guide_errors(guide);
  EXPECT_EQ(guide.guide_error_1, GetParam().error_1);
  EXPECT_EQ(guide.guide_error_2, GetParam().error_2);
}

INSTANTIATE_TEST_SUITE_P(Table, GuideErrors,
                         ::testing::Values(
                             // Star towards higher X, then towards lower X.
                             ErrorCase{{30, 30, 10, 10}, {0, 0, 0, 0}, 64, 0},
                             ErrorCase{{10, 10, 30, 30}, {0, 0, 0, 0}, -64, 0},
                             // Towards higher Y (Q1 + Q3), and the dark reference taken off first.
                             ErrorCase{{130, 110, 130, 110}, {100, 100, 100, 100}, 0, 64},
                             // All at or below their dark values: every difference is 1, no error.
                             ErrorCase{{5, 0, 100, 7}, {5, 9, 200, 70}, 0, 0},
                             // The division truncates toward zero: -128 / 5 is -25, not -26.
                             ErrorCase{{1, 1, 1, 2}, {0, 0, 0, 0}, -25, -25},
                             // All the light in one quadrant stays inside -127..127.
                             ErrorCase{{65535, 0, 0, 0}, {0, 0, 0, 0}, 127, 127},
                             ErrorCase{{0, 0, 0, 65535}, {0, 0, 0, 0}, -127, -127}));

struct PulseCase {
  int16_t error_1;
  int16_t error_2;
  std::array<int16_t, 4> counts;  // axis1+, axis1-, axis2+, axis2-
};

class Pulses : public ::testing::TestWithParam<PulseCase> {};

TEST_P(Pulses, OnlyErrorsBeyondTheThresholdPulse) {
  GuideState guide;
  guide.pulse_counts = {3, 3, 3, 3};
  guide.guide_error_1 = GetParam().error_1;
  guide.guide_error_2 = GetParam().error_2;
  set_pulse_counts(guide, 8);
  EXPECT_EQ(guide.pulse_counts, GetParam().counts);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Pulses,
    ::testing::Values(PulseCase{64, 0, {8, 0, 0, 0}}, PulseCase{-64, 0, {0, 8, 0, 0}},
                      PulseCase{40, -40, {0, 0, 0, 0}}, PulseCase{41, -41, {8, 0, 0, 8}},
                      PulseCase{-127, 127, {0, 8, 8, 0}}, PulseCase{0, 0, {0, 0, 0, 0}}));

struct BoxCase {
  int16_t x, y;
  int16_t kept_x, kept_y;
};

class BoxLimits : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxLimits, KeepTheBoxInsideTheFrame) {
  int16_t x = GetParam().x;
  int16_t y = GetParam().y;
  keep_box_inside(x, y, 8, 8);
  EXPECT_EQ(x, GetParam().kept_x);
  EXPECT_EQ(y, GetParam().kept_y);
}

INSTANTIATE_TEST_SUITE_P(Table, BoxLimits,
                         ::testing::Values(BoxCase{90, 90, 90, 90}, BoxCase{157, 184, 157, 184},
                                           BoxCase{158, 185, 157, 184}, BoxCase{0, 0, 1, 1},
                                           BoxCase{-300, 300, 1, 184},
                                           BoxCase{32767, -32768, 157, 1}));

struct KeyCase {
  int key;
  int16_t mode256;
  int16_t dx, dy;
};

class BoxKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(BoxKeys, FollowTheScreenOfEachMode) {
  int16_t x = 50;
  int16_t y = 60;
  move_box_for_key(x, y, GetParam().key, GetParam().mode256);
  EXPECT_EQ(x - 50, GetParam().dx);
  EXPECT_EQ(y - 60, GetParam().dy);
}

INSTANTIATE_TEST_SUITE_P(Table, BoxKeys,
                         ::testing::Values(KeyCase{key::left, 0, -1, 0},
                                           KeyCase{key::right, 0, 1, 0}, KeyCase{key::up, 0, 0, -1},
                                           KeyCase{key::down, 0, 0, 1}, KeyCase{key::up, 1, -1, 0},
                                           KeyCase{key::down, 1, 1, 0},
                                           KeyCase{key::left, 1, 0, -1},
                                           KeyCase{key::right, 1, 0, 1}, KeyCase{'a', 0, 0, 0},
                                           KeyCase{key::page_up, 1, 0, 0}));

// The box's pixels in a frame: a flat background with one bright pixel.
struct QuadrantCase {
  int dx, dy;       // where the bright pixel sits in the box
  size_t quadrant;  // 0..3 for Q1..Q4
};

class Quadrants : public ::testing::TestWithParam<QuadrantCase> {};

TEST_P(Quadrants, HoldTheirHalvesOfTheBox) {
  constexpr int16_t x = 40, y = 120;
  Frame frame{};
  frame.fill(500);
  for (int dx = 0; dx < 8; ++dx) {
    for (int dy = 0; dy < 8; ++dy) frame[frame_element(x + dx, y + dy)] = 130;
  }
  frame[frame_element(x + GetParam().dx, y + GetParam().dy)] = 1130;
  GuideState guide;
  sum_guide_box(guide, frame, x, y);
  EXPECT_EQ(guide.box_background, 130);
  EXPECT_EQ(guide.guide_intensity, 1000);
  for (size_t q = 0; q < 4; ++q) {
    EXPECT_EQ(guide.guide_quadrants[q], q == GetParam().quadrant ? 1000 : 0) << "Q" << q + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Corners, Quadrants,
                         ::testing::Values(QuadrantCase{7, 7, 0}, QuadrantCase{4, 4, 0},
                                           QuadrantCase{7, 0, 1}, QuadrantCase{4, 3, 1},
                                           QuadrantCase{0, 7, 2}, QuadrantCase{3, 4, 2},
                                           QuadrantCase{0, 0, 3}, QuadrantCase{3, 3, 3}));

TEST(GuideBox, SaturatesTheIntensityAndKeepsQuadrantsAboveZero) {
  constexpr int16_t x = 1, y = 1;
  Frame frame{};
  for (int dx = 1; dx < 7; ++dx) {
    for (int dy = 1; dy < 7; ++dy) frame[frame_element(x + dx, y + dy)] = 4095;
  }
  GuideState guide;
  sum_guide_box(guide, frame, x, y);
  EXPECT_EQ(guide.guide_intensity, 65535);  // 36 x 4095 does not fit 16 bits
  EXPECT_EQ(guide.guide_quadrants[0], 9 * 4095);

  // A box darker than its own edge (a cold column through the middle).
  frame.fill(300);
  for (int dy = 0; dy < 8; ++dy) frame[frame_element(x + 3, y + dy)] = 0;
  sum_guide_box(guide, frame, x, y);
  EXPECT_EQ(guide.guide_intensity, 0);
  EXPECT_EQ(guide.guide_quadrants[2], 0);
}

}  // namespace
}  // namespace ccd
