#include <gtest/gtest.h>

#include "app/startup.h"
#include "support/test_station.h"

namespace ccd {
namespace {

using testing::TestRig;

TEST(Startup, FramesAreClearedAndFlatIsUnity) {
  TestRig rig;
  rig.start();
  Station& s = rig.station();
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(s.frames[n][0], 0) << n;
  EXPECT_EQ(s.frames[6][12345], 2048);
}

struct OptionCase {
  std::vector<std::string> arguments;
  uint16_t base;
};

class BaseOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(BaseOptions, LastBaseOptionWins) {
  TestRig rig;
  parse_options(rig.station(), GetParam().arguments);
  EXPECT_EQ(rig.station().board.board_base, GetParam().base);
}

INSTANTIATE_TEST_SUITE_P(
    Letters, BaseOptions,
    ::testing::Values(OptionCase{{}, 0x120}, OptionCase{{"-B"}, 0x130}, OptionCase{{"-c"}, 0x320},
                      OptionCase{{"-d"}, 0x330}, OptionCase{{"-b", "-a"}, 0x120},
                      OptionCase{{"b", "-", "-z"}, 0x120}));

TEST(Startup, LoadPaletteAndExitOptions) {
  TestRig rig;
  parse_options(rig.station(), {"-limg.ccd", "-p3", "-X"});
  const Station& s = rig.station();
  EXPECT_TRUE(s.options.startup_load);
  EXPECT_EQ(s.file_name_buffer, "img.ccd");
  EXPECT_EQ(s.options.palette_option, 3);
  EXPECT_TRUE(s.options.exit_after_load);
}

TEST(Startup, ProgramDirectoryKeepsItsSeparator) {
  TestRig rig;
  remember_program_directory(rig.station(), "/opt/ccd/bin/ccdstation");
  EXPECT_EQ(rig.station().program_directory, "/opt/ccd/bin/");
  remember_program_directory(rig.station(), "ccdstation");
  EXPECT_EQ(rig.station().program_directory, "");
}

}  // namespace
}  // namespace ccd
