// The --sim-... settings: each known name takes its values, anything else is refused
// with what was wrong, and --help lists every one.
#include "camsim/sim_options.h"

#include <gtest/gtest.h>

#include <algorithm>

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
  SimOptionError error;
  ASSERT_EQ(parse_sim_option(GetParam().name, GetParam().value, config, error),
            SimOptionResult::applied)
      << static_cast<int>(error.failure);
  EXPECT_TRUE(GetParam().check(config));
  EXPECT_EQ(error.failure, SimOptionFailure::none);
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
  SimOptionFailure failure;
  const char* limits;  // "low..high" of a number, or the choices
};

class BadOption : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadOption, IsRefusedWithWhatWasWrongAndChangesNothing) {
  const BadCase& c = GetParam();
  SimConfig config;
  SimOptionError error;
  EXPECT_EQ(parse_sim_option(c.name, c.value, config, error), SimOptionResult::refused);
  EXPECT_EQ(error.failure, c.failure);
  EXPECT_EQ(error.name, c.name);
  EXPECT_EQ(error.value, c.value);
  const std::string limits = c.failure == SimOptionFailure::not_a_choice ? error.choices
                             : c.failure == SimOptionFailure::unknown_option
                                 ? ""
                                 : error.low + ".." + error.high;
  EXPECT_EQ(limits, c.limits);
  const SimConfig defaults;
  EXPECT_EQ(config.seed, defaults.seed);
  EXPECT_EQ(config.sensor.gain_e_per_adu, defaults.sensor.gain_e_per_adu);
  EXPECT_EQ(config.scene, defaults.scene);
}

constexpr SimOptionFailure whole = SimOptionFailure::not_a_whole_number;
constexpr SimOptionFailure number = SimOptionFailure::not_a_number;
constexpr SimOptionFailure choice = SimOptionFailure::not_a_choice;
constexpr SimOptionFailure unknown = SimOptionFailure::unknown_option;

INSTANTIATE_TEST_SUITE_P(
    Options, BadOption,
    ::testing::Values(
        BadCase{"seed", "-1", whole, "0..4294967295"},
        BadCase{"seed", "1.5", whole, "0..4294967295"}, BadCase{"seed", "", whole, "0..4294967295"},
        BadCase{"seed", "4294967296", whole, "0..4294967295"},
        BadCase{"seed", "12abc", whole, "0..4294967295"}, BadCase{"gain", "0", number, "0.1..1000"},
        BadCase{"gain", "nan", number, "0.1..1000"}, BadCase{"gain", "inf", number, "0.1..1000"},
        BadCase{"gain", " 3", number, "0.1..1000"},
        BadCase{"scene", "moon", choice, "stars, flat, dark"},
        BadCase{"scene", "", choice, "stars, flat, dark"},
        BadCase{"fault", "sometimes", choice, "none, never-ready, stuck-busy, no-board"},
        BadCase{"base", "0x200", choice, "0x120, 0x130, 0x320, 0x330"},
        BadCase{"reverse-lines", "yes", choice, "on, off"},
        BadCase{"seeing", "100", number, "0.3..12"}, BadCase{"colour", "red", unknown, ""},
        BadCase{"", "1", unknown, ""}));

TEST(SimOptionsHelp, ListsEveryOption) {
  std::vector<std::string> usages;
  for (const SimOptionHelp& row : sim_options_help()) {
    EXPECT_EQ(row.usage.rfind("--sim-" + row.name + "=", 0), 0u) << row.usage;
    EXPECT_FALSE(row.description.empty()) << row.name;
    usages.push_back(row.usage);
  }
  for (const char* usage : {"--sim-scene=stars|flat|dark",
                            "--sim-seed=N",
                            "--sim-fault=F",
                            "--sim-base=0x120|0x130|0x320|0x330",
                            "--sim-reverse-lines=on|off",
                            "--sim-frame-store-only=on|off",
                            "--sim-long-frame=on|off",
                            "--sim-gain=E",
                            "--sim-full-well=E",
                            "--sim-read-noise=E",
                            "--sim-bias=ADU",
                            "--sim-dark-current=E",
                            "--sim-cooled=C",
                            "--sim-cooling-time=S",
                            "--sim-hot-pixels=F",
                            "--sim-stars=N",
                            "--sim-sky=E",
                            "--sim-flat-level=E",
                            "--sim-seeing=PX",
                            "--sim-jitter=PX",
                            "--sim-vignetting=F",
                            "--sim-dust=N",
                            "--sim-drift-x=PX",
                            "--sim-periodic=PX",
                            "--sim-guide-rate=PX"}) {
    EXPECT_NE(std::find(usages.begin(), usages.end(), usage), usages.end()) << usage;
  }
}

// The default --help shows for a setting is one it takes, and the one a fresh
// configuration has.
TEST(SimOptionsHelp, EveryListedDefaultParsesAndChangesNothing) {
  const std::vector<SimOptionHelp> rows = sim_options_help();
  for (const SimOptionHelp& row : rows) {
    SimConfig config;
    SimOptionError error;
    EXPECT_EQ(parse_sim_option(row.name, row.default_value, config, error),
              SimOptionResult::applied)
        << row.name << " " << row.default_value;
    const SimConfig defaults;
    EXPECT_EQ(config.seed, defaults.seed) << row.name;
    EXPECT_EQ(config.scene, defaults.scene) << row.name;
    EXPECT_EQ(config.base, defaults.base) << row.name;
    EXPECT_EQ(config.sky.star_count, defaults.sky.star_count) << row.name;
  }
  EXPECT_GT(rows.size(), 30u);
  EXPECT_EQ(rows[0].default_value, "stars");
}

}  // namespace
}  // namespace ccd
