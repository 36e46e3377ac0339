// The acquisition commands on a headless station with the virtual clock: what reaches
// the shutter line, the status words and the completion tune, the order of the
// corrections, the focus loops' key handling, and a board that does not answer.
#include "acquire/acquire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "camera_rig.h"
#include "support/scripted_board.h"

namespace ccd {
namespace {

using testing::CameraRig;
// With its defaults the scripted board is ready at once and every sample is 0: signal
// and reference are equal, so every readout gives the pedestal of 100.
using testing::ScriptedBoard;

bool contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(BiasFrame, NeverOpensTheShutterAndShowsNoCountdown) {
  CameraRig rig;
  rig.start();
  Station& s = rig.station();
  s.settings.exposure_time = 3000;  // exposure settings play no part in a bias frame
  s.settings.flat_exposure = 3000;
  get_bias_data(s);
  EXPECT_EQ(rig.shutter_openings(), 0);
  for (uint8_t value : rig.control_writes()) EXPECT_NE(value & control_shutter_closed, 0);
  EXPECT_EQ(rig.events("message"), (std::vector<std::string>{s.text.processing, s.text.ready}));
  EXPECT_TRUE(rig.events("beep").empty());  // no clicks: nothing was counted down
  EXPECT_LT(rig.clock().now_ms(), 1000u);
}

using Command = void (*)(Station&);

struct TuneCase {
  const char* name;
  Command command;
  int32_t Settings::*time;
  int32_t hundredths;
  bool tune;
  int shutter_openings;
};

class CompletionTune : public ::testing::TestWithParam<TuneCase> {};

TEST_P(CompletionTune, OnlyLongLitExposuresEndWithIt) {
  const TuneCase& c = GetParam();
  CameraRig rig;
  rig.start();
  Station& s = rig.station();
  s.settings.*c.time = c.hundredths;
  c.command(s);
  const std::vector<std::string> beeps = rig.events("beep");
  EXPECT_EQ(std::count(beeps.begin(), beeps.end(), "done"), c.tune ? 1 : 0) << c.name;
  EXPECT_EQ(rig.shutter_openings(), c.shutter_openings) << c.name;
  EXPECT_GE(rig.clock().now_ms(), uint64_t(c.hundredths) * 10) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompletionTune,
    ::testing::Values(
        TuneCase{"thermal 6 s", get_therm_data, &Settings::therm_exposure, 600, false, 0},
        TuneCase{"thermal 5 s", get_therm_data, &Settings::therm_exposure, 500, false, 0},
        TuneCase{"exposure 6 s", make_exposure, &Settings::exposure_time, 600, true, 1},
        TuneCase{"exposure 5 s", make_exposure, &Settings::exposure_time, 500, false, 1},
        TuneCase{"exposure 5.01 s", make_exposure, &Settings::exposure_time, 501, true, 1},
        TuneCase{"flat 6 s", get_flat_field, &Settings::flat_exposure, 600, true, 1},
        TuneCase{"flat 5 s", get_flat_field, &Settings::flat_exposure, 500, false, 1}));

TEST(MakeExposure, WithoutCorrectionsOrStretchNeverSaysReady) {
  CameraRig rig;
  rig.start();
  Station& s = rig.station();
  s.settings.adjust_mode = adjust_none;
  s.settings.auto_stretch = 0;
  make_exposure(s);
  const std::vector<std::string> shown = rig.events("message");
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), s.text.exposing);
  EXPECT_FALSE(contains(shown, s.text.ready));
  EXPECT_FALSE(contains(shown, s.text.processing));
}

// Over a bus whose every readout is the pedestal of 100, the result shows which
// corrections ran and in which order.
struct OrderCase {
  const char* name;
  uint8_t adjust_mode;
  uint16_t expected;
};

class CorrectionOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(CorrectionOrder, ThermalBeforeFlat) {
  ScriptedBoard bus;
  CameraRig rig({}, &bus);
  rig.start();
  Station& s = rig.station();
  s.frames[thermal_frame].fill(10);
  s.frames[bias_frame].fill(20);
  s.frames[flat_frame].fill(1024);
  s.settings.adjust_mode = GetParam().adjust_mode;
  make_exposure(s);
  EXPECT_EQ(s.active_frame()[0], GetParam().expected) << GetParam().name;
  EXPECT_EQ(s.active_frame()[frame_pixels - 1], GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Cases, CorrectionOrder,
                         ::testing::Values(OrderCase{"none", adjust_none, 100},
                                           OrderCase{"flat", adjust_flat, 160},
                                           // (100 - 10 - 20) * 2048 / 1024
                                           OrderCase{"therm", adjust_therm, 140}));

TEST(MakeExposure, IntoACalibrationFrameOverwritesIt) {
  ScriptedBoard bus;
  CameraRig rig({}, &bus);
  rig.start();
  Station& s = rig.station();
  s.settings.active_frame = flat_frame;
  make_exposure(s);
  EXPECT_EQ(s.frames[flat_frame][0], 100);
}

TEST(MakeExposure, AutoStretchRunsAfterTheDrawing) {
  ScriptedBoard bus;
  CameraRig rig({}, &bus);
  rig.start();
  Station& s = rig.station();
  s.settings.auto_stretch = 1;
  rig.keyboard().keys = {key::enter};  // stretch over the full range at once
  make_exposure(s);
  EXPECT_EQ(s.active_frame()[0], 99);  // 100 * 4095 / 4096
  const std::vector<std::string> shown = rig.events("message");
  EXPECT_TRUE(contains(shown, s.text.stretch_first));
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), s.text.ready);
}

TEST(CalibrationFrames, ThermalAndFlatHaveTheBiasTakenOff) {
  ScriptedBoard bus;
  CameraRig rig({}, &bus);
  rig.start();
  Station& s = rig.station();
  s.frames[bias_frame].fill(30);
  get_therm_data(s);
  EXPECT_EQ(s.frames[thermal_frame][0], 70);
  get_bias_data(s);
  EXPECT_EQ(s.frames[bias_frame][0], 100);
}

// A bias above the readout leaves 0 in a dark and in a corrected exposure under either
// Clipping setting, not a wrapped value near full scale.
struct BiasFloorCase {
  const char* name;
  Command command;
  int frame;
  uint8_t clipping;
  friend void PrintTo(const BiasFloorCase& c, std::ostream* os) { *os << c.name; }
};

class BiasFloor : public ::testing::TestWithParam<BiasFloorCase> {};

TEST_P(BiasFloor, DifferenceBelowZeroIsZero) {
  const BiasFloorCase& c = GetParam();
  ScriptedBoard bus;  // every readout is the pedestal of 100
  CameraRig rig({}, &bus);
  rig.start();
  Station& s = rig.station();
  s.frames[bias_frame].fill(130);
  s.settings.clipping = c.clipping;
  s.settings.adjust_mode = adjust_therm;
  c.command(s);
  EXPECT_EQ(s.frames[c.frame][0], 0) << c.name;
  EXPECT_EQ(s.frames[c.frame][frame_pixels - 1], 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BiasFloor,
    ::testing::Values(BiasFloorCase{"dark, clipping off", get_therm_data, thermal_frame, 0},
                      BiasFloorCase{"dark, clipping on", get_therm_data, thermal_frame, 1},
                      BiasFloorCase{"exposure, clipping off", make_exposure, 1, 0},
                      BiasFloorCase{"exposure, clipping on", make_exposure, 1, 1}));

TEST(CalibrationFrames, FlatOfEqualPixelsBecomesUnity) {
  ScriptedBoard bus;
  CameraRig rig({}, &bus);
  rig.start();
  Station& s = rig.station();
  s.frames[bias_frame].fill(40);
  get_flat_field(s);
  EXPECT_EQ(s.frames[flat_frame][0], flat_unity);
  EXPECT_EQ(s.frames[flat_frame][frame_pixels - 1], flat_unity);
  EXPECT_EQ(rig.events("message").back(), s.text.ready);
}

TEST(CalibrationFrames, BlankFlatIsReportedAndLeftNeutral) {
  ScriptedBoard bus;
  CameraRig rig({}, &bus);
  rig.start();
  Station& s = rig.station();
  get_bias_data(s);  // the bias equals every later readout: the flat is all 0 after it
  s.frames[flat_frame].fill(7);
  get_flat_field(s);
  EXPECT_EQ(rig.events("alert"), std::vector<std::string>{s.text.flat_blank});
  EXPECT_TRUE(std::all_of(s.frames[flat_frame].begin(), s.frames[flat_frame].end(),
                          [](uint16_t v) { return v == flat_unity; }));
  // Not used: a frame it corrects does not name it.
  s.settings.adjust_mode = adjust_flat;
  make_exposure(s);
  EXPECT_EQ(s.frames.facts_of(1).history.back(), "bias (frame 5) subtracted");
}

TEST(ProcessCorrections, NeutralRightAfterStartUp) {
  CameraRig rig;
  rig.start();
  Station& s = rig.station();
  Frame& f = s.active_frame();
  for (size_t i = 0; i < frame_pixels; ++i) f[i] = static_cast<uint16_t>(i % 4096);
  const Frame before = f;
  flat_adjust_active(s);
  EXPECT_EQ(f, before);
  therm_adjust_active(s);
  EXPECT_EQ(f, before);
}

TEST(ProcessCorrections, ThermAdjustReadsTheThermalFrame) {
  CameraRig rig;
  rig.start();
  Station& s = rig.station();
  s.settings.active_frame = 2;
  s.frames[2].fill(500);
  s.frames[thermal_frame].fill(120);
  therm_adjust_active(s);
  EXPECT_EQ(s.frames[2][0], 380);
  EXPECT_EQ(rig.events("message"), (std::vector<std::string>{s.text.processing, s.text.ready}));
}

}  // namespace
}  // namespace ccd
