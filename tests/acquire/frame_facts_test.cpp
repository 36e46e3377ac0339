// What each way of giving a frame pixels records about it: the calibration frames and
// the exposure with their roles, times and camera state, the corrections, arithmetic,
// stretches and loads in its history, and the facts surviving a save and a load.
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "acquire/acquire.h"
#include "app/command_menus.h"
#include "files/file_commands.h"
#include "files/frame_header.h"
#include "process/arith.h"
#include "support/scratch_directory.h"
#include "support/test_station.h"

namespace ccd {
namespace {

using testing::ScratchDirectory;
using testing::TestRig;

constexpr int64_t virtual_epoch_us = 946'684'800'000'000;

class FrameFactsTest : public ::testing::Test {
 protected:
  void SetUp() override { rig.start(); }
  Station& s() { return rig.station(); }
  const FrameFacts& facts(int n) { return s().frames.facts_of(n); }
  TestRig rig;
};

TEST_F(FrameFactsTest, StartUpFramesAreNotExposed) {
  for (int n = 1; n <= 6; ++n) EXPECT_FALSE(facts(n).exposed) << n;
}

TEST_F(FrameFactsTest, CalibrationFramesKnowTheirRoleTimeAndStart) {
  s().settings.therm_exposure = 250;
  s().settings.flat_exposure = 50;
  get_bias_data(s());
  const uint64_t dark_start_us = rig.clock().now_us();
  get_therm_data(s());
  get_flat_field(s());
  EXPECT_EQ(facts(bias_frame).role, FrameRole::bias);
  EXPECT_EQ(facts(bias_frame).exposure_hundredths, 0);
  EXPECT_EQ(facts(thermal_frame).role, FrameRole::dark);
  EXPECT_EQ(facts(thermal_frame).exposure_hundredths, 250);
  EXPECT_EQ(facts(thermal_frame).start_utc_us,
            virtual_epoch_us + static_cast<int64_t>(dark_start_us));
  EXPECT_EQ(
      facts(thermal_frame).history,
      (std::vector<std::string>{"DARK 2.50 s read from the chip", "bias (frame 5) subtracted"}));
  EXPECT_EQ(facts(flat_frame).role, FrameRole::flat);
  EXPECT_EQ(facts(flat_frame).exposure_hundredths, 50);
  EXPECT_EQ(facts(flat_frame).history.back(), "scaled to a mean of 2048");
}

TEST_F(FrameFactsTest, ExposureRecordsTheCameraStateAndItsCorrections) {
  get_bias_data(s());
  get_therm_data(s());
  get_flat_field(s());
  s().settings.exposure_time = 100;
  s().settings.adjust_mode = adjust_therm;
  s().settings.antibloom = 1;
  s().settings.cooler = 1;
  s().cooler_on_at_us = rig.clock().now_us();
  rig.clock().delay_ms(90'000);  // a minute and a half of cooling
  make_exposure(s());
  const FrameFacts& f = facts(1);
  EXPECT_TRUE(f.exposed);
  EXPECT_EQ(f.role, FrameRole::light);
  EXPECT_EQ(f.exposure_hundredths, 100);
  EXPECT_TRUE(f.cooler_on);
  EXPECT_NEAR(f.cooler_minutes, 1.5, 0.01);
  EXPECT_TRUE(f.antibloom_on);
  EXPECT_TRUE(f.simulated_board);
  EXPECT_EQ(f.history, (std::vector<std::string>{
                           "LIGHT 1.00 s read from the chip", "dark (frame 4) subtracted",
                           "bias (frame 5) subtracted, divided by the flat (frame 6)"}));
}

// Which calibration frames hold a picture (a number in `held`), and the history a
// thermal-adjusted exposure gets: an empty calibration frame changes nothing and is
// not named.
struct CorrectionCase {
  std::string what;
  std::vector<int> held;
  std::vector<std::string> history;
  friend void PrintTo(const CorrectionCase& c, std::ostream* os) { *os << c.what; }
};

class CorrectionHistoryTest : public FrameFactsTest,
                              public ::testing::WithParamInterface<CorrectionCase> {};

TEST_P(CorrectionHistoryTest, NamesOnlyTheCalibrationFramesThatHoldAPicture) {
  for (int n : GetParam().held) s().frames.facts_of(n).exposed = true;
  s().settings.exposure_time = 100;
  s().settings.adjust_mode = adjust_therm;
  make_exposure(s());
  std::vector<std::string> expected{"LIGHT 1.00 s read from the chip"};
  expected.insert(expected.end(), GetParam().history.begin(), GetParam().history.end());
  EXPECT_EQ(facts(1).history, expected);
}

INSTANTIATE_TEST_SUITE_P(
    CalibrationFrames, CorrectionHistoryTest,
    ::testing::Values(CorrectionCase{"none", {}, {}},
                      CorrectionCase{"bias", {bias_frame}, {"bias (frame 5) subtracted"}},
                      CorrectionCase{"flat", {flat_frame}, {"divided by the flat (frame 6)"}},
                      CorrectionCase{"dark", {thermal_frame}, {"dark (frame 4) subtracted"}},
                      CorrectionCase{"all",
                                     {thermal_frame, bias_frame, flat_frame},
                                     {"dark (frame 4) subtracted",
                                      "bias (frame 5) subtracted, divided by the flat (frame 6)"}}),
    [](const auto& info) { return info.param.what; });

// A calibration frame filled by the frame arithmetic holds what it was given.
TEST_F(FrameFactsTest, ACalibrationFrameFilledByArithmeticIsNamed) {
  s().settings.exposure_time = 10;
  make_exposure(s());
  s().settings.source_frame = 1;
  s().settings.dest_frame = thermal_frame;
  // PROCESS: Add d=(d+s), which leaves frame 4 unexposed but worked on.
  rig.keys({key::down, key::down, key::down, key::down, key::down, key::enter, key::esc});
  process_menu(s());
  ASSERT_FALSE(facts(thermal_frame).exposed);
  s().settings.adjust_mode = adjust_therm;
  make_exposure(s());
  EXPECT_EQ(facts(1).history, (std::vector<std::string>{"LIGHT 0.10 s read from the chip",
                                                        "dark (frame 4) subtracted"}));
}

TEST_F(FrameFactsTest, CalibrationFramesTakenWithoutABiasDoNotClaimOne) {
  get_therm_data(s());
  get_flat_field(s());
  EXPECT_EQ(facts(thermal_frame).history,
            std::vector<std::string>{"DARK 0.10 s read from the chip"});
  EXPECT_EQ(facts(flat_frame).history.front(), "FLAT 0.10 s read from the chip");
  EXPECT_EQ(facts(flat_frame).history.size(), 2u);  // and how it was scaled
}

TEST_F(FrameFactsTest, ProcessItemsNameTheOtherFrameAndCopyTakesTheFacts) {
  s().settings.exposure_time = 10;
  make_exposure(s());
  s().settings.source_frame = 1;
  s().settings.dest_frame = 3;
  // PROCESS: Copy d=(s), then Add d=(d+s) with clipping on, then Log rescale of frame 1.
  rig.keys({key::down, key::down, key::down, key::down, key::enter, key::down, key::enter, key::up,
            key::up, key::enter, key::esc});
  process_menu(s());
  EXPECT_EQ(facts(3).role, FrameRole::light);
  EXPECT_EQ(facts(3).exposure_hundredths, 20);  // the copy's 0.10 s and frame 1's
  EXPECT_EQ(facts(3).history,
            (std::vector<std::string>{"LIGHT 0.10 s read from the chip", "copied from frame 1",
                                      "frame 1 added (clipped)"}));
  EXPECT_EQ(facts(1).history.back(), "log rescale");
}

// The exposure time a sum or an average of two frames gets, from those of its two frames:
// a time, a picture of unknown time (nullopt), or a frame as start-up left it (empty).
constexpr int32_t empty = -1;

struct CombinedTimeCase {
  const char* what;
  int item;    // of the PROCESS menu: 5 Add, 6 Sub, 7 Avg
  int source;  // frame; the destination is frame 2
  std::optional<int32_t> dest_time, source_time, expected;
  friend void PrintTo(const CombinedTimeCase& c, std::ostream* os) { *os << c.what; }
};

class CombinedExposureTimeTest : public FrameFactsTest,
                                 public ::testing::WithParamInterface<CombinedTimeCase> {};

TEST_P(CombinedExposureTimeTest, FollowsTheCharge) {
  const CombinedTimeCase& c = GetParam();
  const auto give_time = [&](int frame, std::optional<int32_t> hundredths) {
    if (hundredths == empty) return;
    FrameFacts& f = s().frames.facts_of(frame);
    f.exposed = true;
    f.known.exposure_time = hundredths.has_value();
    f.exposure_hundredths = hundredths.value_or(0);
  };
  give_time(2, c.dest_time);
  if (c.source != 2) give_time(c.source, c.source_time);
  s().settings.dest_frame = 2;
  s().settings.source_frame = c.source;
  for (int i = 0; i < c.item; ++i) rig.keys({key::down});
  rig.keys({key::enter, key::esc});
  process_menu(s());
  EXPECT_EQ(facts(2).known.exposure_time, c.expected.has_value());
  if (c.expected) {
    EXPECT_EQ(facts(2).exposure_hundredths, *c.expected);
  }
}

constexpr int32_t longest_time = std::numeric_limits<int32_t>::max();

INSTANTIATE_TEST_SUITE_P(
    ProcessItems, CombinedExposureTimeTest,
    ::testing::Values(
        CombinedTimeCase{"sum", 5, 1, 3000, 3000, 6000},
        CombinedTimeCase{"sum_with_a_frame_of_unknown_time", 5, 1, 3000, std::nullopt,
                         std::nullopt},
        CombinedTimeCase{"sum_of_a_frame_with_itself", 5, 2, 3000, 3000, 6000},
        CombinedTimeCase{"sum_too_long_for_the_card", 5, 1, longest_time, 1, std::nullopt},
        CombinedTimeCase{"sum_as_long_as_the_card_holds", 5, 1, longest_time - 1, 1, longest_time},
        CombinedTimeCase{"sum_into_an_empty_frame", 5, 1, empty, 3000, 3000},
        CombinedTimeCase{"sum_of_an_empty_frame", 5, 1, 3000, empty, 3000},
        CombinedTimeCase{"sum_of_an_empty_frame_into_one_of_unknown_time", 5, 1, std::nullopt,
                         empty, std::nullopt},
        CombinedTimeCase{"average_with_an_empty_frame", 7, 1, empty, 3000, 1500},
        CombinedTimeCase{"average_rounds_half_up", 7, 1, 3000, 1001, 2001},
        CombinedTimeCase{"difference_keeps_the_destination_time", 6, 1, 3000, 1000, 3000}),
    [](const auto& info) { return info.param.what; });

TEST_F(FrameFactsTest, LinearStretchRecordsItsLimits) {
  stretch_linear(s(), s().frames[2], 3000, 100);
  EXPECT_EQ(facts(2).history.back(), "linear stretch from 100 to 3000");
}

TEST_F(FrameFactsTest, FactsSurviveSaveAndLoad) {
  ScratchDirectory dir;
  s().settings.image_path = dir.path() + "/";
  s().settings.exposure_time = 200;
  make_exposure(s());
  rig.type("m42.ccd");
  rig.keys({key::enter});
  save_image_command(s());
  s().settings.active_frame = 2;
  rig.type("m42.ccd");
  rig.keys({key::enter});
  load_image_command(s());
  const FrameFacts& loaded = facts(2);
  EXPECT_EQ(loaded.role, FrameRole::light);
  EXPECT_EQ(loaded.exposure_hundredths, 200);
  EXPECT_EQ(loaded.start_utc_us / 1000, facts(1).start_utc_us / 1000);  // kept to the ms
  ASSERT_EQ(loaded.history.size(), facts(1).history.size() + 1);
  EXPECT_EQ(loaded.history.back(), "loaded from m42.ccd");
}

// A card file that names the camera and nothing of the exposure: the image saved again
// claims no exposure time, start, frame type or camera state.
TEST_F(FrameFactsTest, ALoadedCardFileGivesOnlyTheFactsItHas) {
  ScratchDirectory dir;
  s().settings.image_path = dir.path() + "/";
  testing::write_bytes(dir / "m42.ccd", std::vector<uint8_t>(47520, 0x11));
  testing::write_text(dir / "m42.ccd.hdr", "INSTRUME= 'MORVA 2'\nEXPTIME = 'long'\n");
  rig.type("m42.ccd");
  rig.keys({key::enter});
  load_image_command(s());
  rig.type("again.ccd");
  rig.keys({key::enter});
  save_image_command(s());
  std::string expected = "INSTRUME= 'MORVA 2 '           / camera";
  expected.resize(fits_card_length, ' ');
  std::string kept = "EXPTIME = 'long'";
  kept.resize(fits_card_length, ' ');
  std::string history = "HISTORY loaded from m42.ccd";
  history.resize(fits_card_length, ' ');
  EXPECT_EQ(testing::read_text(dir / "again.ccd.hdr"),
            expected + "\n" + kept + "\n" + history + "\n");
}

TEST_F(FrameFactsTest, AnImageWithoutCardsLoadsAsBefore) {
  ScratchDirectory dir;
  s().settings.image_path = dir.path() + "/";
  testing::write_bytes(dir / "old.ccd", std::vector<uint8_t>(47520, 0x11));
  rig.type("old.ccd");
  rig.keys({key::enter});
  load_image_command(s());
  EXPECT_EQ(s().active_frame()[0], 0x111);
  EXPECT_TRUE(facts(1).exposed);
  EXPECT_EQ(facts(1).history, std::vector<std::string>{"loaded from old.ccd"});
  EXPECT_EQ(list_packed_images(dir.path() + "/"), std::vector<std::string>{"old.ccd"});
}

}  // namespace
}  // namespace ccd
