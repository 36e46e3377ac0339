// The autoguide command on the simulated board: box selection, the calibration's
// alerts, the guide cycles with their pulses on the guide port, Esc at the end of a
// cycle, and the shutter and guide lines on every way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "acquire/autoguide.h"
#include "acquire/guide_rig.h"
#include "board/readout.h"

namespace ccd {
namespace {

using testing::GuideRig;
using testing::GuideWrite;

constexpr uint64_t never = UINT64_MAX;

bool shutter_closed(GuideRig& rig) { return (rig.sim().control_lines() & 0x04) != 0; }
int active_guide_lines(GuideRig& rig) { return rig.sim().guide_lines() & 0x0F; }

// Guide writes from first_us on that switch `line` on, or off after having been on.
std::vector<uint64_t> edges_of(const std::vector<GuideWrite>& writes, uint8_t line, bool rising) {
  std::vector<uint64_t> times;
  bool on = false;
  for (const GuideWrite& w : writes) {
    const bool now_on = (w.value & line) != 0;
    if (now_on != on && now_on == rising) times.push_back(w.time_us);
    on = now_on;
  }
  return times;
}

// The queued keys are held back until the given key poll, which sees them.
void release_keys_at_poll(GuideRig& rig, std::initializer_list<int> keys, size_t poll) {
  auto& kb = rig.keyboard();
  kb.keys.assign(keys.begin(), keys.end());
  kb.release_us = never;
  kb.on_poll = [&kb, poll] {
    if (kb.poll_times_us.size() == poll) kb.release_us = 0;
  };
}

// The command: Enter on the box (whose key poll comes first), Esc after `cycles`
// guide cycles.
void guide_for_cycles(GuideRig& rig, size_t cycles) {
  release_keys_at_poll(rig, {key::enter, key::esc}, cycles + 1);
}

// autoguide itself: `key` read at the end of cycle number `cycles`.
void key_after_cycles(GuideRig& rig, int key, size_t cycles) {
  release_keys_at_poll(rig, {key}, cycles);
}

TEST(AutoguideCommand, BoxStaysInsideTheFrameAndIsKept) {
  for (Adapter adapter : {Adapter::vga, Adapter::ega}) {
    GuideRig rig({}, false, adapter);
    rig.start();
    Station& s = rig.station();
    rig.keyboard().release_us = never;  // the position is shown before every key
    for (int i = 0; i < 200; ++i)
      rig.keyboard().keys.insert(rig.keyboard().keys.end(), {key::left, key::up});
    rig.keyboard().keys.push_back(key::esc);
    autoguide_command(s);
    EXPECT_EQ(s.guide.box_x, 1);
    EXPECT_EQ(s.guide.box_y, 1);
    EXPECT_EQ(rig.transcript().texts("message").back(), "  1,  1");
    for (int i = 0; i < 200; ++i)
      rig.keyboard().keys.insert(rig.keyboard().keys.end(), {key::right, key::down});
    rig.keyboard().keys.push_back(key::esc);
    autoguide_command(s);
    EXPECT_EQ(s.guide.box_x, 157);
    EXPECT_EQ(s.guide.box_y, 184);
    EXPECT_EQ(rig.transcript().texts("message").back(), "157,184");
  }
}

TEST(AutoguideCommand, ArrowsFollowTheScreenOfTheMode) {
  struct Case {
    Adapter adapter;
    int key;
    int16_t x, y;
  };
  for (const Case& c :
       {Case{Adapter::ega, key::right, 91, 90}, Case{Adapter::ega, key::down, 90, 91},
        Case{Adapter::vga, key::right, 90, 91}, Case{Adapter::vga, key::down, 91, 90}}) {
    GuideRig rig({}, false, c.adapter);
    rig.start();
    rig.keyboard().keys = {c.key, key::esc};
    autoguide_command(rig.station());
    EXPECT_EQ(rig.station().guide.box_x, c.x);
    EXPECT_EQ(rig.station().guide.box_y, c.y);
  }
}

TEST(Autoguide, CalibratesTakesTheDarkAndGuidesUntilEsc) {
  GuideRig rig;
  rig.start();
  Station& s = rig.station();
  guide_for_cycles(rig, 3);
  autoguide_command(s);
  const auto messages = rig.transcript().texts("message");
  ASSERT_GE(messages.size(), 3u);
  EXPECT_EQ(messages[1], "Calibrating");
  EXPECT_EQ(messages[2], "--Guiding--");
  EXPECT_TRUE(rig.transcript().texts("alert").empty());
  EXPECT_EQ(rig.keyboard().poll_times_us.size(), 4u);  // box, then three cycle ends
  EXPECT_GE(s.guide.guide_steps, 1);
  EXPECT_LE(s.guide.guide_steps, 20);
  std::printf("calibration signal %d, guide_steps %d\n", s.guide.calibration_signal,
              s.guide.guide_steps);
  EXPECT_TRUE(shutter_closed(rig));
  EXPECT_EQ(active_guide_lines(rig), 0);
}

TEST(Autoguide, PortugueseMessages) {
  GuideRig rig({}, false, Adapter::vga, messages_pt);
  rig.start();
  guide_for_cycles(rig, 1);
  autoguide_command(rig.station());
  const auto messages = rig.transcript().texts("message");
  ASSERT_GE(messages.size(), 3u);
  EXPECT_EQ(messages[0], " 90, 90");
  EXPECT_EQ(messages[1], " Calibracao");
  EXPECT_EQ(messages[2], "-Acompanha-");
}

struct RefusalCase {
  const char* name;
  SimScene scene;
  double guide_star_e_per_s;
  const char* alert;
};

class CalibrationRefusal : public ::testing::TestWithParam<RefusalCase> {};

// A capped telescope is too dim and an overwhelming star too bright: an alert, the
// shutter closed, no guiding and no guide line touched.
TEST_P(CalibrationRefusal, EndsWithTheShutterClosed) {
  SimConfig config;
  config.scene = GetParam().scene;
  config.sky.guide_star_e_per_s = GetParam().guide_star_e_per_s;
  GuideRig rig(config);
  rig.start();
  Station& s = rig.station();
  EXPECT_NE(autoguide(s, 90, 90, s.active_frame()), GuideEnd::stopped);
  std::printf("%s: signal %d\n", GetParam().name, s.guide.calibration_signal);
  EXPECT_EQ(rig.transcript().texts("alert"), std::vector<std::string>{GetParam().alert});
  for (const auto& m : rig.transcript().texts("message")) EXPECT_NE(m, "--Guiding--");
  EXPECT_TRUE(shutter_closed(rig));
  EXPECT_TRUE(rig.log().guide_writes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, CalibrationRefusal,
    ::testing::Values(RefusalCase{"dark", SimScene::dark, 300000, "Too Dim!"},
                      RefusalCase{"faint", SimScene::stars, 5000, "Too Dim!"},
                      RefusalCase{"bright", SimScene::stars, 3e7, "Too bright!"},
                      // a star so bright that it floods the whole box,
                      // and an evenly lit field with no star at all
                      RefusalCase{"flooding", SimScene::stars, 3e8, "Too bright!"},
                      RefusalCase{"flat", SimScene::flat, 300000, "Too bright!"}),
    [](const auto& info) { return std::string(info.param.name); });

// The box sits two pixels towards higher X of the star, so the star lies towards
// lower X: the first cycle's measurement asks for guide_axis1_minus. Esc "pressed"
// 300 ms into the next cycle, while that pulse is on, is read only at the cycle's end.
TEST(Autoguide, EscActsAtTheEndOfTheCycleAfterItsPulses) {
  GuideRig rig;
  rig.start();
  Station& s = rig.station();
  auto& kb = rig.keyboard();
  kb.keys = {key::esc};
  kb.release_us = never;
  kb.on_poll = [&] {
    if (kb.poll_times_us.size() == 1) kb.release_us = rig.clock().now_us() + 300'000;
  };
  EXPECT_EQ(autoguide(s, 92, 90, s.active_frame()), GuideEnd::stopped);
  ASSERT_EQ(kb.poll_times_us.size(), 2u);  // the Esc waited for the second cycle's end
  const auto on = edges_of(rig.log().guide_writes, guide_axis1_minus, true);
  const auto off = edges_of(rig.log().guide_writes, guide_axis1_minus, false);
  ASSERT_EQ(on.size(), 1u);
  ASSERT_EQ(off.size(), 1u);
  EXPECT_TRUE(edges_of(rig.log().guide_writes, guide_axis1_plus, true).empty());
  EXPECT_LT(on[0], kb.poll_times_us[0] + 300'000);
  EXPECT_GT(kb.poll_times_us[1], off[0]);
  EXPECT_GE(kb.poll_times_us[1] - on[0], 1'000'000u);
  EXPECT_TRUE(shutter_closed(rig));
}

class PulseLength : public ::testing::TestWithParam<int8_t> {};

// A pulse lasts guide_factor steps of 50 ms (plus the chip clears that fall inside
// them); with guide_factor 20 it fills the whole cycle.
TEST_P(PulseLength, IsGuideFactorSteps) {
  GuideRig rig;
  rig.start();
  Station& s = rig.station();
  s.settings.guide_factor = GetParam();
  key_after_cycles(rig, key::esc, 2);
  EXPECT_EQ(autoguide(s, 92, 90, s.active_frame()), GuideEnd::stopped);
  const auto on = edges_of(rig.log().guide_writes, guide_axis1_minus, true);
  const auto off = edges_of(rig.log().guide_writes, guide_axis1_minus, false);
  ASSERT_FALSE(on.empty());
  ASSERT_EQ(on.size(), off.size());
  const uint64_t factor_us = uint64_t{50'000} * static_cast<uint64_t>(GetParam());
  const uint64_t length_us = off[0] - on[0];
  std::printf("guide_factor %d: pulse of %llu us\n", GetParam(),
              static_cast<unsigned long long>(length_us));
  EXPECT_GE(length_us, factor_us);
  EXPECT_LT(length_us, factor_us + 5'000u * static_cast<uint64_t>(GetParam()));
  if (GetParam() == 20) {
    EXPECT_GE(length_us, 1'000'000u);
  }
}

INSTANTIATE_TEST_SUITE_P(Factors, PulseLength, ::testing::Values(int8_t{2}, int8_t{8}, int8_t{20}));

// Every write to the guide port has bit 0x20 and only guide-line bits besides; each
// step writes the lines whose pulse is over off again; nothing reaches the guide port
// before guiding starts.
TEST(Autoguide, GuidePortWritesInThePortTrace) {
  GuideRig rig({}, true);
  rig.start();
  Station& s = rig.station();
  rig.trace().clear();
  key_after_cycles(rig, key::esc, 2);
  autoguide(s, 92, 90, s.active_frame());
  std::vector<uint8_t> guide_values;
  size_t first_guide_write = 0;
  const auto& accesses = rig.trace().accesses();
  for (size_t i = 0; i < accesses.size(); ++i) {
    const auto& a = accesses[i];
    if (!a.is_out || a.port != s.board.ports.guide_port) continue;
    if (guide_values.empty()) first_guide_write = i;
    guide_values.push_back(a.value);
  }
  // Two cycles of 20 steps x 4 lines written off, except guide_axis1_minus during
  // the 7 steps before its pulse of 8 ends, plus that pulse switched on.
  EXPECT_EQ(guide_values.size(), 2u * 20u * 4u - 7u + 1u);
  for (uint8_t v : guide_values) EXPECT_EQ(v & ~0x0F, 0x20) << int{v};
  EXPECT_EQ(guide_values[0], 0x20);  // the first cycle: no pulse yet, lines written off
  // The guide port is untouched through calibration and dark reference: before the
  // first guide write the shutter opened, closed and opened again.
  int shutter_changes = 0;
  bool closed = true;
  for (size_t i = 0; i < first_guide_write; ++i) {
    const auto& a = accesses[i];
    if (!a.is_out || a.port != s.board.ports.control_port) continue;
    const bool now_closed = (a.value & 0x04) != 0;
    if (now_closed != closed) ++shutter_changes;
    closed = now_closed;
  }
  EXPECT_EQ(shutter_changes, 3);
  EXPECT_FALSE(closed);
}

// Alt-X at the end of a cycle ends the program through leave_graphics: shutter closed,
// no guide line left on.
TEST(Autoguide, AltXMidGuideLeavesShutterClosedAndLinesOff) {
  GuideRig rig;
  rig.start();
  Station& s = rig.station();
  s.settings.guide_factor = 20;
  key_after_cycles(rig, key::alt_x, 2);
  EXPECT_THROW(autoguide(s, 92, 90, s.active_frame()), StationExit);
  EXPECT_TRUE(shutter_closed(rig));
  EXPECT_EQ(active_guide_lines(rig), 0);
}

// The board stops answering: the alert, the shutter closed, every guide line off, and
// the command ends. Once right at the calibration, once in the middle of guiding.
TEST(Autoguide, SilentBoardEndsTheCommand) {
  for (bool during_guiding : {false, true}) {
    GuideRig rig;
    rig.start();
    Station& s = rig.station();
    auto& kb = rig.keyboard();
    kb.keys = {key::enter};
    kb.release_us = never;
    kb.on_poll = [&] {
      if (kb.poll_times_us.size() == 1 && !during_guiding) rig.log().silent_from_us = 0;
      if (kb.poll_times_us.size() == 3) rig.log().silent_from_us = rig.clock().now_us() + 700'000;
    };
    autoguide_command(s);
    EXPECT_EQ(rig.transcript().texts("alert"), std::vector<std::string>{s.text.board_no_answer});
    EXPECT_EQ(kb.poll_times_us.size(), during_guiding ? 3u : 1u);
    EXPECT_TRUE(shutter_closed(rig));
    EXPECT_EQ(active_guide_lines(rig), 0);
    EXPECT_EQ(s.board.guide_word & 0x0F, 0);
  }
}

// The box is read into the frame, and the frame's history says so from the first pixel
// read: a board silent from the first measurement leaves the pixels and the history as
// they were; a board that answers, or falls silent while guiding, adds the line once.
TEST(Autoguide, HistoryNamesTheBoxOnceAPixelIsRead) {
  struct Case {
    const char* board;
    size_t silent_from_poll;  // 0: silent from the start
    size_t lines;
  };
  for (const Case c : {Case{"silent from the start", 0, 0}, Case{"silent while guiding", 2, 1},
                       Case{"answering", never, 1}}) {
    GuideRig rig;
    rig.start();
    Station& s = rig.station();
    Frame& frame = s.active_frame();
    frame.fill(321);
    const Frame before = frame;
    if (c.silent_from_poll == 0) rig.log().silent_from_us = 0;
    auto& kb = rig.keyboard();
    kb.keys = {key::esc};
    kb.release_us = never;
    kb.on_poll = [&] {
      if (kb.polls() == c.silent_from_poll) rig.log().silent_from_us = 0;
      if (kb.polls() == 3) kb.release_us = 0;
    };
    autoguide(s, 90, 90, frame);
    const std::vector<std::string>& history = s.frames.facts_of(s.settings.active_frame).history;
    ASSERT_EQ(history.size(), c.lines) << c.board;
    if (c.lines == 0) {
      EXPECT_EQ(frame, before) << c.board;
    } else {
      EXPECT_EQ(history[0], "guide box at 90,90 read by the autoguider") << c.board;
    }
  }
}

// Every run names the box it reads, also on a frame whose history already names a box.
TEST(Autoguide, EveryRunNamesTheBoxItReads) {
  GuideRig rig;
  rig.start();
  Station& s = rig.station();
  size_t cycles = 0;  // the key polls count on from one run to the next
  for (int16_t x : {90, 92}) {
    key_after_cycles(rig, key::esc, ++cycles);
    autoguide(s, x, 90, s.active_frame());
  }
  EXPECT_EQ(s.frames.facts_of(s.settings.active_frame).history,
            (std::vector<std::string>{"guide box at 90,90 read by the autoguider",
                                      "guide box at 92,90 read by the autoguider"}));
}

// The program time of a cycle beyond its twenty 50 ms steps and the chip clears in
// them: the measurement, the errors and the message.
TEST(Autoguide, CycleOverheadIsSmall) {
  GuideRig rig;
  rig.start();
  Station& s = rig.station();
  const uint64_t clear_start_us = rig.clock().now_us();
  ccd_clear(s.board);
  const uint64_t clear_us = rig.clock().now_us() - clear_start_us;
  key_after_cycles(rig, key::esc, 6);
  autoguide(s, 90, 90, s.active_frame());
  const auto& polls = rig.keyboard().poll_times_us;
  ASSERT_EQ(polls.size(), 6u);
  const uint64_t clears = static_cast<uint64_t>(std::max(0, 19 - s.guide.guide_steps));
  for (size_t i = 1; i < polls.size(); ++i) {
    const uint64_t cycle_us = polls[i] - polls[i - 1];
    const uint64_t overhead_us = cycle_us - 1'000'000 - clears * clear_us;
    std::printf("cycle %zu: %llu us, %llu clears of %llu us, overhead %llu us\n", i,
                static_cast<unsigned long long>(cycle_us), static_cast<unsigned long long>(clears),
                static_cast<unsigned long long>(clear_us),
                static_cast<unsigned long long>(overhead_us));
    EXPECT_LT(overhead_us, 5'000u);
  }
}

}  // namespace
}  // namespace ccd

namespace ccd {
namespace {

// From the main menu: "Expose", down to "Autoguide", Enter on the box, three guide
// cycles, Esc, Esc out of the menu; the keys run out and the station exits.
TEST(AutoguideFromTheMenu, GuidesAndReturnsToTheExposureMenu) {
  GuideRig rig;
  auto& kb = rig.keyboard();
  kb.keys = {key::down, key::down, key::enter};
  for (int i = 0; i < 9; ++i) kb.keys.push_back(key::down);
  kb.keys.insert(kb.keys.end(), {key::enter, key::enter, key::esc, key::esc});
  // Keys wait until the guide loop has shown its status for the third cycle's end.
  kb.release_us = UINT64_MAX;
  kb.on_poll = [&] {
    const auto shown = rig.transcript().texts("message");
    if (std::count(shown.begin(), shown.end(), "--Guiding--") == 1 + 3) kb.release_us = 0;
  };
  EXPECT_EQ(run_station(rig.station(), "ccdstation", {}), 0);
  const auto messages = rig.transcript().texts("message");
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Calibrating"), messages.end());
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "--Guiding--"), 1 + 3);
  EXPECT_TRUE(kb.keys.empty());
  EXPECT_TRUE((rig.sim().control_lines() & 0x04) != 0);
}

}  // namespace
}  // namespace ccd
