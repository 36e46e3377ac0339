// The --sim-... settings: each known name takes its values, anything else is refused
// with a message, and --help lists every one.
#include "camsim/sim_options.h"

#include <gtest/gtest.h>

namespace ccd {
namespace {

struct GoodCase {
  const char* name;
  const char* value;
  bool (*check)(const SimConfig&);
};

class GoodOption : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodOption, SetsItsField) {
  SimConfig config;
  std::string error;
  ASSERT_TRUE(parse_sim_option(GetParam().name, GetParam().value, config, error)) << error;
  EXPECT_TRUE(GetParam().check(config));
  EXPECT_TRUE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Options, GoodOption,
    ::testing::Values(
        GoodCase{"seed", "42", [](const SimConfig& c) { return c.seed == 42; }},
        GoodCase{"seed", "4294967295", [](const SimConfig& c) { return c.seed == 4294967295u; }},
        GoodCase{"scene", "flat", [](const SimConfig& c) { return c.scene == SimScene::flat; }},
        GoodCase{"scene", "dark", [](const SimConfig& c) { return c.scene == SimScene::dark; }},
        GoodCase{"fault", "never-ready",
                 [](const SimConfig& c) { return c.fault == SimFault::never_ready; }},
        GoodCase{"fault", "stuck-busy",
                 [](const SimConfig& c) { return c.fault == SimFault::stuck_busy; }},
        GoodCase{"fault", "no-board",
                 [](const SimConfig& c) { return c.fault == SimFault::no_board; }},
        GoodCase{"base", "0x330", [](const SimConfig& c) { return c.base == 0x330; }},
        GoodCase{"reverse-lines", "on", [](const SimConfig& c) { return c.reverse_lines; }},
        GoodCase{"frame-store-only", "1", [](const SimConfig& c) { return c.frame_store_only; }},
        GoodCase{"long-frame", "on", [](const SimConfig& c) { return c.long_frame; }},
        GoodCase{"gain", "2.5", [](const SimConfig& c) { return c.sensor.gain_e_per_adu == 2.5; }},
        GoodCase{"bias", "-20", [](const SimConfig& c) { return c.sensor.bias_adu == -20; }},
        GoodCase{"cooled", "-30", [](const SimConfig& c) { return c.sensor.cooled_c == -30; }},
        GoodCase{"stars", "0", [](const SimConfig& c) { return c.sky.star_count == 0; }},
        GoodCase{"jitter", "0", [](const SimConfig& c) { return c.sky.jitter_px == 0; }},
        GoodCase{"guide-rate", "0.5",
                 [](const SimConfig& c) { return c.mount.guide_rate_px_per_s == 0.5; }},
        GoodCase{"drift-y", "-1.5",
                 [](const SimConfig& c) { return c.mount.drift_y_px_per_min == -1.5; }}));

struct BadCase {
  const char* name;
  const char* value;
};

class BadOption : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadOption, IsRefusedWithAMessageAndChangesNothing) {
  SimConfig config;
  std::string error;
  EXPECT_FALSE(parse_sim_option(GetParam().name, GetParam().value, config, error));
  EXPECT_NE(error.find(GetParam().name), std::string::npos) << error;
  const SimConfig defaults;
  EXPECT_EQ(config.seed, defaults.seed);
  EXPECT_EQ(config.sensor.gain_e_per_adu, defaults.sensor.gain_e_per_adu);
  EXPECT_EQ(config.scene, defaults.scene);
}

INSTANTIATE_TEST_SUITE_P(
    Options, BadOption,
    ::testing::Values(BadCase{"seed", "-1"}, BadCase{"seed", "1.5"}, BadCase{"seed", ""},
                      BadCase{"seed", "4294967296"}, BadCase{"seed", "12abc"}, BadCase{"gain", "0"},
                      BadCase{"gain", "nan"}, BadCase{"gain", "inf"}, BadCase{"gain", " 3"},
                      BadCase{"scene", "moon"}, BadCase{"scene", ""}, BadCase{"fault", "sometimes"},
                      BadCase{"base", "0x200"}, BadCase{"reverse-lines", "yes"},
                      BadCase{"seeing", "100"}, BadCase{"colour", "red"}, BadCase{"", "1"}));

TEST(SimOptionsHelp, ListsEveryOptionAndTheGuideWiring) {
  const std::string help = sim_options_help();
  for (const char* name : {"--sim-scene=",      "--sim-seed=",          "--sim-fault=",
                           "--sim-base=",       "--sim-reverse-lines=", "--sim-frame-store-only=",
                           "--sim-long-frame=", "--sim-gain=",          "--sim-full-well=",
                           "--sim-read-noise=", "--sim-bias=",          "--sim-dark-current=",
                           "--sim-cooled=",     "--sim-cooling-time=",  "--sim-hot-pixels=",
                           "--sim-stars=",      "--sim-sky=",           "--sim-flat-level=",
                           "--sim-seeing=",     "--sim-jitter=",        "--sim-vignetting=",
                           "--sim-dust=",       "--sim-drift-x=",       "--sim-periodic=",
                           "--sim-guide-rate="}) {
    EXPECT_NE(help.find(name), std::string::npos) << name;
  }
  EXPECT_NE(help.find("0x08 towards\n  decreasing X"), std::string::npos);
  EXPECT_NE(help.find("(12)"), std::string::npos) << "defaults are shown";
}

TEST(SimOptionsHelp, EveryListedNumberOptionParsesItsDefault) {
  const std::string help = sim_options_help();
  size_t at = 0;
  int listed = 0;
  while ((at = help.find("--sim-", at)) != std::string::npos) {
    const size_t equals = help.find('=', at);
    const std::string name = help.substr(at + 6, equals - at - 6);
    at = equals;
    ++listed;
    SimConfig config;
    std::string error;
    if (name == "scene" || name == "fault" || name == "base" || name == "reverse-lines" ||
        name == "frame-store-only" || name == "long-frame") {
      continue;
    }
    // The default stands in the last parentheses of the line.
    const size_t line_end = help.find('\n', at);
    const size_t open = help.rfind(" (", line_end);
    const size_t close = help.find(')', open);
    EXPECT_TRUE(parse_sim_option(name, help.substr(open + 2, close - open - 2), config, error))
        << name << ": " << error;
  }
  EXPECT_GT(listed, 30);
}

}  // namespace
}  // namespace ccd
