// The observing aids: the star measure of a focus pass, the guide errors' RMS, and what
// the aids put on the screen, in both display modes; without --aids nothing changes.
#include "acquire/observing_aids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "acquire/acquire.h"
#include "acquire/autoguide.h"
#include "support/rig_helpers.h"
#include "support/test_station.h"

namespace ccd {
namespace {

using testing::TestRig;

// A round Gaussian star of the given FWHM at (cx, cy) over a flat background.
std::vector<int16_t> star_picture(int width, int height, double cx, double cy, double fwhm,
                                  double peak, int16_t background) {
  const double sigma = fwhm / 2.3548200450309493;
  std::vector<int16_t> samples(static_cast<size_t>(width * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      samples[static_cast<size_t>(y * width + x)] =
          static_cast<int16_t>(background + peak * std::exp(-r2 / (2 * sigma * sigma)));
    }
  }
  return samples;
}

TEST(StarMeasure, FindsTheBrightestStarAndItsWidth) {
  for (double fwhm : {2.0, 2.5, 4.0}) {
    const auto samples = star_picture(192, 165, 100.3, 60.6, fwhm, 3000, 200);
    const StarMeasure m = measure_brightest_star(samples, 192);
    ASSERT_TRUE(m.found);
    EXPECT_GT(m.peak, 2500);
    EXPECT_NEAR(m.fwhm_px, fwhm, 0.1 * fwhm) << fwhm;
  }
}

TEST(StarMeasure, ANearbyFainterStarDoesNotTakeOver) {
  auto samples = star_picture(192, 165, 40, 40, 2.5, 3000, 200);
  const auto faint = star_picture(192, 165, 140, 120, 2.5, 800, 0);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(samples[i] + faint[i]);
  EXPECT_NEAR(measure_brightest_star(samples, 192).fwhm_px, 2.5, 0.25);
}

// Out of focus, or saturated, a star is wider than the moments' five pixels: its width
// is still the width at half maximum.
TEST(StarMeasure, AWideOrSaturatedStarKeepsItsWidth) {
  for (double fwhm : {8.0, 12.0, 20.0}) {
    const auto samples = star_picture(192, 165, 100.3, 80.6, fwhm, 3000, 200);
    EXPECT_NEAR(measure_brightest_star(samples, 192).fwhm_px, fwhm, 0.1 * fwhm) << fwhm;
  }
  // A star of FWHM 4 whose peak would be 16000 is clipped at 4095: its picture is at
  // half its clipped height out to r where 16000 exp(-r^2 / 2 sigma^2) = 1947.5.
  auto clipped = star_picture(192, 165, 100.3, 80.6, 4.0, 16000, 200);
  for (int16_t& v : clipped) v = std::min<int16_t>(v, 4095);
  const double sigma = 4.0 / 2.3548200450309493;
  const double half_width = 2 * sigma * std::sqrt(2 * std::log(16000 / 1947.5));
  EXPECT_NEAR(measure_brightest_star(clipped, 192).fwhm_px, half_width, 0.1 * half_width);
}

// A picture with no star in it (an even field, empty, or noise alone) has none found,
// rather than its brightest speck measured as one.
TEST(StarMeasure, APictureWithoutAStarHasNone) {
  std::vector<int16_t> even(192 * 165, 500);
  EXPECT_FALSE(measure_brightest_star(even, 192).found);
  std::vector<int16_t> noise(192 * 165);
  uint32_t state = 12345;
  for (int16_t& v : noise) {
    double sum = 0;  // a sum of twelve uniform draws, nearly normal with rms 1
    for (int i = 0; i < 12; ++i) {
      state = state * 1664525u + 1013904223u;
      sum += (state >> 8) / 16777216.0;
    }
    v = static_cast<int16_t>(std::lround(200 + 6 * (sum - 6)));
  }
  EXPECT_FALSE(measure_brightest_star(noise, 192).found);
  std::vector<int16_t> gradient(192 * 165);
  for (size_t i = 0; i < gradient.size(); ++i) gradient[i] = static_cast<int16_t>(1000 + i / 192);
  EXPECT_FALSE(measure_brightest_star(gradient, 192).found);
  EXPECT_TRUE(measure_brightest_star(star_picture(192, 165, 60, 60, 2.5, 100, 200), 192).found);
}

// A sink that draws nothing.
class NoPicture final : public LiveSink {
 public:
  void draw_cells(std::span<const LiveCell>, int16_t) override {}
};

TEST(FocusAidSink, ASubFramePassIsMeasuredOverItsWindowOnly) {
  // The star as the frame holds it: Y along a row of 192, X from row to row.
  const auto frame = star_picture(frame_y_size, frame_x_size, 95.3, 80.6, 2.5, 3000, 200);
  NoPicture picture;
  FocusAidSink sink(picture);
  sink.begin_pass();
  // The sub-frame window: X 41..122, Y 48..143, a line of cells at a time.
  for (int x = 41; x <= 122; ++x) {
    std::vector<LiveCell> line;
    for (int y = 143; y >= 48; --y) {
      const int16_t sample = frame[static_cast<size_t>(x * frame_y_size + y)];
      line.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y), 0, sample});
    }
    sink.draw_cells(line, 0);
  }
  const StarMeasure m = sink.measure();
  ASSERT_TRUE(m.found);
  EXPECT_GT(m.peak, 2500);
  EXPECT_NEAR(m.fwhm_px, 2.5, 0.25) << "the unread frame outside the window is no background";
}

// The first line of a sub-frame pass holds the charge of the lines moved out unread
// before the window, brighter than the star: it is drawn but not measured.
TEST(FocusAidSink, TheFirstLineOfASubFramePassIsNotMeasured) {
  const auto frame = star_picture(frame_y_size, frame_x_size, 95.3, 80.6, 2.5, 1500, 200);
  NoPicture picture;
  FocusAidSink sink(picture);
  sink.begin_pass(FocusAidSink::FirstLine::holds_skipped_lines);
  for (int x = 122; x >= 41; --x) {
    std::vector<LiveCell> line;
    for (int y = 143; y >= 48; --y) {
      const int16_t sample =
          x == 122 ? int16_t{2400} : frame[static_cast<size_t>(x * frame_y_size + y)];
      line.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y), 0, sample});
    }
    sink.draw_cells(line, 0);
  }
  const StarMeasure m = sink.measure();
  ASSERT_TRUE(m.found);
  EXPECT_LT(m.peak, 1800) << "the streak was measured";
  EXPECT_NEAR(m.fwhm_px, 2.5, 0.25);
}

TEST(FocusAidSink, NothingReadIsNothingFound) {
  NoPicture picture;
  FocusAidSink sink(picture);
  sink.begin_pass();
  EXPECT_FALSE(sink.measure().found);
}

TEST(GuideErrors, RmsBeforeTwentyCyclesIsOverTheCyclesSoFar) {
  GuideErrorHistory history;
  for (int i = 0; i < 2; ++i) history.add(3, -4);
  EXPECT_DOUBLE_EQ(history.rms_1(), 3.0);
  EXPECT_DOUBLE_EQ(history.rms_2(), 4.0);
}

TEST(GuideErrors, RmsOverTheLastTwentyCycles) {
  GuideErrorHistory history;
  for (int i = 0; i < 30; ++i) history.add(i < 10 ? 100 : 3, i < 10 ? -100 : -4);
  EXPECT_DOUBLE_EQ(history.rms_1(), 3.0);
  EXPECT_DOUBLE_EQ(history.rms_2(), 4.0);
  history.add(-6, 8);
  const std::string message = history.message("--Guiding--");
  EXPECT_EQ(message.substr(0, 11), "--Guiding--");
  EXPECT_NE(message.find("E   -6   +8"), std::string::npos) << message;
  for (size_t from = 0, end = 0; from < message.size(); from = end + 1) {
    end = message.find('\n', from);
    if (end == std::string::npos) end = message.size();
    EXPECT_LE(end - from, 15u) << "a row wider than the message box";
  }
}

// A guide run of a few cycles on the simulated sky, in the given display mode.
struct GuideRun {
  explicit GuideRun(Adapter adapter, bool aids) : rig(testing::on_adapter(adapter)) {
    rig.start();
    Station& s = rig.station();
    s.options.aids = aids;
    s.settings.exposure_time = 10;
    // Autoguide: place the box with Enter, then Esc after some cycles.
    rig.keys({key::enter});
    rig.keyboard().push(key::esc);
    rig.keyboard().release_us = rig.clock().now_us() + 8'000'000;
    rig.keyboard().on_poll = [this] {
      if (rig.clock().now_us() > 6'000'000 && screen_while_guiding.empty())
        screen_while_guiding = testing::screen_of(rig.graphics());
    };
  }
  TestRig rig;
  std::vector<uint8_t> screen_while_guiding;
};

TEST(GuideAids, ErrorsAndTheBoxShowWhileGuidingInBothModes) {
  for (Adapter adapter : {Adapter::vga, Adapter::ega}) {
    GuideRun with(adapter, true);
    GuideRun without(adapter, false);
    autoguide_command(with.rig.station());
    autoguide_command(without.rig.station());
    const auto with_messages = with.rig.transcript().texts("message");
    const auto without_messages = without.rig.transcript().texts("message");
    int aided = 0;
    for (const std::string& m : with_messages) aided += m.find("\nRMS ") != std::string::npos;
    EXPECT_GT(aided, 2);
    for (const std::string& m : without_messages) EXPECT_EQ(m.find("RMS"), std::string::npos);
    ASSERT_FALSE(with.screen_while_guiding.empty());
    ASSERT_FALSE(without.screen_while_guiding.empty());
    // Only the box outline and the message box differ from the screen without aids.
    const int right = with.rig.station().screen.display.image_area_right;
    const int width = with.rig.graphics().width();
    int differing_in_image = 0;
    for (size_t i = 0; i < with.screen_while_guiding.size(); ++i) {
      const bool in_image = static_cast<int>(i % static_cast<size_t>(width)) <= right;
      differing_in_image +=
          in_image && with.screen_while_guiding[i] != without.screen_while_guiding[i];
    }
    EXPECT_GT(differing_in_image, 10) << "the outline of the box is drawn";
  }
}

// The aid's message after each pass of a focus loop of three passes.
std::vector<std::string> focus_measures(void (*loop)(Station&), const testing::RigOptions& options,
                                        bool aids = true) {
  TestRig rig(options);
  rig.start();
  Station& s = rig.station();
  s.options.aids = aids;
  s.settings.focus_time = 50;
  s.settings.focus_scale = 0;
  rig.keyboard().quiet_polls = 3;
  rig.keys({key::space});
  // The flush at the loop's end reads on past the Space into the rig's Alt-X.
  EXPECT_THROW(loop(s), StationExit);
  std::vector<std::string> measures;
  for (const std::string& m : rig.transcript().texts("message"))
    if (m.rfind("Peak ", 0) == 0) measures.push_back(m);
  return measures;
}

TEST(FocusAids, EachPassShowsItsStarInBothModes) {
  for (Adapter adapter : {Adapter::vga, Adapter::ega}) {
    for (bool aids : {true, false}) {
      const std::vector<std::string> measures =
          focus_measures(full_frame_focus, testing::on_adapter(adapter), aids);
      const auto with_width = std::count_if(measures.begin(), measures.end(), [](const auto& m) {
        return m.find("\nFWHM ") != std::string::npos;
      });
      EXPECT_EQ(with_width, aids ? 3 : 0) << (adapter == Adapter::vga ? "vga" : "ega");
    }
  }
}

// A board that shows its live pictures on the screen, or keeps them to its frame store
// (status bit 0x01).
testing::RigOptions with_frame_store_only(bool frame_store_only) {
  testing::RigOptions options;
  options.sim.frame_store_only = frame_store_only;
  return options;
}

// The pass reads every sample whether or not the screen shows it: the star in the frame
// store is measured as the one on the screen.
TEST(FocusAids, APassKeptToTheFrameStoreIsMeasuredAsOneOnTheScreen) {
  for (auto loop : {full_frame_focus, subframe_focus}) {
    const std::vector<std::string> shown = focus_measures(loop, with_frame_store_only(false));
    ASSERT_EQ(shown.size(), 3u);
    for (const std::string& m : shown) EXPECT_EQ(m.find("Peak -"), std::string::npos) << m;
    EXPECT_EQ(focus_measures(loop, with_frame_store_only(true)), shown);
  }
}

}  // namespace
}  // namespace ccd
