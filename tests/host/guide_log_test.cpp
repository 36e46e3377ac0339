// The guide log: its header, one row per guide cycle with the pulse the errors call
// for, and with the simulated board the star's true offset from the box centre.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "camsim/sim_board.h"
#include "host/guide_log_file.h"
#include "support/file_size_limit.h"
#include "support/scratch_directory.h"

namespace ccd {
namespace {

using testing::ScratchDirectory;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct PulseCase {
  std::array<int16_t, 4> steps;
  const char* text;
};

class PulseLines : public ::testing::TestWithParam<PulseCase> {};

TEST_P(PulseLines, NameTheLinesThatPulse) {
  GuideCycleReport report;
  report.pulse_steps = GetParam().steps;
  EXPECT_EQ(pulse_lines_text(report), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Steps, PulseLines,
                         ::testing::Values(PulseCase{{0, 0, 0, 0}, "none"},
                                           PulseCase{{8, 0, 0, 0}, "axis1+"},
                                           PulseCase{{0, 8, 0, 0}, "axis1-"},
                                           PulseCase{{0, 0, 8, 0}, "axis2+"},
                                           PulseCase{{0, 8, 0, 8}, "axis1-|axis2-"}));

TEST(GuideLog, RowsWithoutTheSimulatorHaveSixColumns) {
  ScratchDirectory dir;
  GuideLogFile log(nullptr);
  ASSERT_EQ(log.open(dir / "g.csv"), LogOpen::opened);
  GuideCycleReport report;
  report.time_us = 3'468'000;
  report.intensity = 12139;
  report.error_1 = -77;
  report.error_2 = 45;
  report.pulse_steps = {0, 8, 0, 0};
  log.record(report);
  EXPECT_TRUE(log.complete());
  EXPECT_EQ(lines_of(testing::read_text(dir / "g.csv")),
            (std::vector<std::string>{"time_s,intensity,error_1,error_2,pulse_line,pulse_ms",
                                      "3.468,12139,-77,45,axis1-,400"}));
}

TEST(GuideLog, TheSimulatorAddsTheStarsTrueOffset) {
  ScratchDirectory dir;
  VirtualClock clock;
  SimBoard sim(SimConfig{}, clock);
  GuideLogFile log(&sim);
  ASSERT_EQ(log.open(dir / "g.csv"), LogOpen::opened);
  GuideCycleReport report;
  report.box_x = 90;
  report.box_y = 90;
  log.record(report);
  const std::vector<std::string> lines = lines_of(testing::read_text(dir / "g.csv"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(guide_log_header) + ",true_dx_px,true_dy_px");
  const sim::Star& star = sim.sky().stars().front();
  char expected[64];
  std::snprintf(expected, sizeof expected, ",%.3f,%.3f", star.x + sim.star_offset().x - 93.5,
                star.y + sim.star_offset().y - 93.5);
  EXPECT_NE(lines[1].find(expected), std::string::npos) << lines[1] << " vs " << expected;
}

// With no star in the sky there is no guide star to follow: the rows are the real
// board's.
TEST(GuideLog, ASkyWithoutStarsHasNoTrueOffset) {
  ScratchDirectory dir;
  VirtualClock clock;
  SimConfig config;
  config.sky.star_count = 0;
  SimBoard sim(config, clock);
  GuideLogFile log(&sim);
  ASSERT_EQ(log.open(dir / "g.csv"), LogOpen::opened);
  GuideCycleReport report;
  report.time_us = 1'000'000;
  report.intensity = 400;
  log.record(report);
  EXPECT_EQ(lines_of(testing::read_text(dir / "g.csv")),
            (std::vector<std::string>{guide_log_header, "1.000,400,0,0,none,0"}));
}

// A row that meets a full disk is not left cut in the log: once there is room again,
// the next row starts a line of its own, and the log says it is not complete.
TEST(GuideLog, ARowThatDoesNotFitLeavesOnlyWholeRows) {
  ScratchDirectory dir;
  GuideLogFile log(nullptr);
  ASSERT_EQ(log.open(dir / "g.csv"), LogOpen::opened);
  GuideCycleReport report;
  report.time_us = 1'000'000;
  report.intensity = 400;
  log.record(report);
  const size_t two_rows = testing::read_text(dir / "g.csv").size();
  report.time_us = 2'000'000;
  {
    testing::FileSizeLimit limit(two_rows + 5);
    log.record(report);
  }
  report.time_us = 3'000'000;
  log.record(report);
  EXPECT_FALSE(log.complete());
  EXPECT_EQ(testing::read_text(dir / "g.csv"),
            std::string(guide_log_header) + "\n1.000,400,0,0,none,0\n3.000,400,0,0,none,0\n");
}

// A log written through a descriptor name to a file that standard output appends to
// (--guide-log=/dev/stdout >> night.log) does not cut that file when a row fails: what
// the file held before the log stays.
TEST(GuideLog, ARowThatFailsThroughADescriptorLeavesTheFileItsEarlierText) {
  ScratchDirectory dir;
  const std::string earlier = "earlier line of the night\nand another\n";
  testing::write_text(dir / "night.log", earlier);
  const int fd = ::open((dir / "night.log").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  GuideLogFile log(nullptr);
  ASSERT_EQ(log.open("/dev/fd/" + std::to_string(fd)), LogOpen::opened);
  GuideCycleReport report;
  report.time_us = 1'000'000;
  report.intensity = 400;
  {
    testing::FileSizeLimit limit(earlier.size() + 80);
    for (int row = 0; row < 4; ++row) log.record(report);
  }
  ::close(fd);
  EXPECT_FALSE(log.complete());
  const std::string text = testing::read_text(dir / "night.log");
  EXPECT_EQ(text.substr(0, earlier.size() + std::string_view(guide_log_header).size()),
            earlier + guide_log_header);
}

TEST(GuideLog, AFileThatCannotBeMadeIsRefused) {
  GuideLogFile log(nullptr);
  EXPECT_EQ(log.open("/nonexistent/dir/g.csv"), LogOpen::failed);
}

}  // namespace
}  // namespace ccd
