// The frame operations as the station runs them: the status words each shows, the
// fixed calibration frames the corrections read, and the interactive stretch driven
// by queued keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process/arith.h"
#include "support/test_station.h"

namespace ccd {
namespace {

using testing::TestRig;

// Runs the frame operations through a started station and checks both the pixels they leave and
// the messages they show. SetUp starts the rig first and then notes the length of the transcript,
// so only messages from the test body are counted. The tests fill the station's frames and
// settings, queue any keys before the call, and then read the same frames back. Parameterised
// fixtures build on this one for the status words and for the key scripts of the interactive
// stretch.
class StationOps : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.start();
    mark = rig.transcript().events().size();
  }
  Station& s() { return rig.station(); }
  // The message texts shown since the operation began.
  std::vector<std::string> messages_since_mark() {
    std::vector<std::string> texts;
    const auto& events = rig.transcript().events();
    for (size_t i = mark; i < events.size(); ++i) {
      if (events[i].kind == "message") texts.push_back(events[i].text);
    }
    return texts;
  }
  TestRig rig;
  size_t mark = 0;
};

using StationOp = void (*)(Station&);

// processing_shown is the exact number of times the processing text appears, and ready_last tells
// whether the ready text is the final message.
struct StatusCase {
  const char* name;
  StationOp op;
  int processing_shown;
  bool ready_last;
};

// The parameter comes in through WithParamInterface because StationOps is already a Test;
// TestWithParam would bring in a second Test base.
class StatusWords : public StationOps, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusWords, ShowsItsWords) {
  const StatusCase& c = GetParam();
  c.op(s());
  const std::vector<std::string> shown = messages_since_mark();
  int processing = 0;
  for (const std::string& text : shown) processing += text == s().text.processing ? 1 : 0;
  EXPECT_EQ(processing, c.processing_shown) << c.name;
  // The empty check must come first, since back() on an empty vector is undefined and copy shows
  // no message.
  const bool ready_last = !shown.empty() && shown.back() == s().text.ready;
  EXPECT_EQ(ready_last, c.ready_last) << c.name;
  // An operation without a processing message must be silent altogether, not merely lack that one
  // text.
  if (c.processing_shown == 0) {
    EXPECT_TRUE(shown.empty()) << c.name;
  }
}

// Lambdas without captures convert to the plain StationOp pointer. The flat correction expects the
// processing text twice in one call, the other corrections and arithmetic once.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusWords,
    ::testing::Values(
        StatusCase{"copy", [](Station& st) { copy_frame(st, st.frames[1], st.frames[2]); }, 0,
                   false},
        StatusCase{"add", [](Station& st) { add_frames(st, st.frames[1], st.frames[2]); }, 1,
                   false},
        StatusCase{"subtract", [](Station& st) { subtract_frames(st, st.frames[1], st.frames[2]); },
                   1, false},
        StatusCase{"average", [](Station& st) { average_frames(st, st.frames[1], st.frames[2]); },
                   1, false},
        StatusCase{"log", [](Station& st) { log_rescale(st, st.frames[1]); }, 1, false},
        StatusCase{"stretch linear", [](Station& st) { stretch_linear(st, st.frames[1], 100, 0); },
                   1, false},
        StatusCase{"flat", [](Station& st) { flat_correct(st, st.frames[1]); }, 2, true},
        StatusCase{"thermal", [](Station& st) { thermal_correct(st, st.frames[1]); }, 1, true}));

// The bias comes off before the division: (1100 - 100) * 2048 / 1024 = 2000. Dividing first would
// give 2100. The first and last pixels are both checked to cover the ends of the frame.
TEST_F(StationOps, FlatCorrectionUsesBiasAndFlatFrames) {
  s().settings.active_frame = 3;  // the corrections read frames 5 and 6 whatever is active
  s().frames[bias_frame].fill(100);
  s().frames[flat_frame].fill(1024);
  s().frames[1].fill(1100);
  flat_correct(s(), s().frames[1]);
  EXPECT_EQ(s().frames[1][0], 2000);
  EXPECT_EQ(s().frames[1][frame_pixels - 1], 2000);
}

// With the wrapping subtraction 50 - 100 would become 4046, so 0 shows that the setting is
// ignored. The flat frame needs no filling here, because 0 divided by any flat level stays 0.
// Frames 1 and 2 are refilled on each pass since the operations overwrite them.
TEST_F(StationOps, FlatCorrectionFloorsTheBiasWhateverClipping) {
  s().frames[bias_frame].fill(100);
  for (uint8_t clipping : {0, 1}) {
    s().settings.clipping = clipping;
    s().frames[1].fill(50);
    flat_correct(s(), s().frames[1]);
    EXPECT_EQ(s().frames[1][0], 0) << "clipping " << int{clipping};
    s().frames[2].fill(50);
    subtract_bias(s(), s().frames[2]);
    EXPECT_EQ(s().frames[2][0], 0) << "clipping " << int{clipping};
  }
}

// Clipping is switched off on purpose: 100 - 150 would then wrap to 4046 if the correction
// followed the setting.
TEST_F(StationOps, ThermalCorrectionFloorsWhateverClipping) {
  s().settings.clipping = 0;
  s().frames[thermal_frame].fill(150);
  s().frames[2].fill(100);
  thermal_correct(s(), s().frames[2]);
  EXPECT_EQ(s().frames[2][0], 0);
}

TEST_F(StationOps, AddFollowsClippingSetting) {
  s().frames[1].fill(2000);
  s().frames[2].fill(3000);
  s().settings.clipping = 0;
  add_frames(s(), s().frames[1], s().frames[2]);
  EXPECT_EQ(s().frames[2][7], 904);
  // The first add left 904 in the destination, so it is reset before the clipped run.
  s().frames[2].fill(3000);
  s().settings.clipping = 1;
  add_frames(s(), s().frames[1], s().frames[2]);
  EXPECT_EQ(s().frames[2][7], 4095);
}

// Each of the first 4096 elements holds its own index, so after a stretch f[v] is the result for
// input v.
Frame ramp() {
  Frame f;
  for (size_t i = 0; i < frame_pixels; ++i) f[i] = static_cast<uint16_t>(i % 4096);
  return f;
}

// Each pair is an input value and its expected output; the input doubles as the index into the
// ramp and must stay below 4096.
struct ScriptCase {
  const char* name;
  std::vector<int> keys;
  std::vector<std::pair<uint16_t, uint16_t>> value_to_result;
};

class StretchScript : public StationOps, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(StretchScript, KeysChooseTheLimits) {
  const ScriptCase& c = GetParam();
  for (int k : c.keys) rig.keys({k});
  Frame& f = s().frames[1];
  f = ramp();
  stretch_interactive(s(), f);
  // Nothing may be left in the queue, which shows that the stretch read the whole script and did
  // not finish on an earlier key.
  EXPECT_EQ(rig.keyboard().pending(), 0u) << c.name;
  for (auto [value, result] : c.value_to_result) EXPECT_EQ(f[value], result) << c.name << value;
}

// The parentheses matter: braces would build a vector of the two numbers instead of that many
// copies of the key.
std::vector<int> repeat(int key, int times) { return std::vector<int>(times, key); }

std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Keys move the low limit first, and space switches to the other limit. The arrows step one bin of
// 32 values and the page keys ten, so high goes 128 - 100 - 8 = 20, giving limits 320 and 640. In
// the last script high goes 128 - 70 - 3 = 55, and another ten down would pass low, so it stops at
// 51.
INSTANTIATE_TEST_SUITE_P(
    Cases, StretchScript,
    ::testing::Values(
        ScriptCase{"enter at once", {key::enter}, {{4095, 4094}, {2048, 2047}, {0, 0}}},
        // low to bin 10, then high down from 128 to 20.
        ScriptCase{"bins 10 and 20",
                   join({{key::page_up, key::space},
                         repeat(key::page_down, 10),
                         repeat(key::left, 8),
                         {key::enter}}),
                   {{319, 0}, {641, 4095}, {640, 4095}, {480, 2047}}},
        // high cannot go above 128 nor low below 0: still the full range.
        ScriptCase{"clamped at both ends",
                   {key::left, key::page_down, key::space, key::page_up, key::right, key::enter},
                   {{4095, 4094}, {2048, 2047}}},
        // high pushed down onto low 50 stays one bin above it: 1600..1632.
        ScriptCase{"high meets low",
                   join({repeat(key::page_up, 5),
                         {key::space},
                         repeat(key::page_down, 7),
                         repeat(key::left, 3),
                         {key::page_down, key::enter}}),
                   {{1599, 0}, {1616, 2047}, {1633, 4095}}}));

// Two presses of space go to the high limit and back, which brings up both prompts, and page up
// then changes low. Esc must drop that change and leave the ramp untouched.
TEST_F(StationOps, StretchEscLeavesValuesAndShowsPrompts) {
  rig.keys({key::space, key::space, key::page_up, key::esc});
  Frame& f = s().frames[1];
  f = ramp();
  stretch_interactive(s(), f);
  EXPECT_EQ(f, ramp());
  const std::vector<std::string> expected{s().text.stretch_first, s().text.stretch_high,
                                          s().text.stretch_low};
  std::vector<std::string> shown = messages_since_mark();
  // Only the opening messages are compared. Taking the smaller size keeps resize from padding a
  // short list with empty strings.
  shown.resize(std::min(shown.size(), expected.size()));
  EXPECT_EQ(shown, expected);
}

// Frame 1 holds 4095 because the full-range stretch turns that into 4094, so a stretch applied to
// the wrong frame would be visible.
TEST_F(StationOps, StretchOfAnotherFrameLeavesTheRestAlone) {
  rig.keys({key::enter});
  s().frames[2] = ramp();
  s().frames[1].fill(4095);
  stretch_interactive(s(), s().frames[2]);
  EXPECT_EQ(s().frames[1][0], 4095);
  EXPECT_EQ(s().frames[2][4095], 4094);
}

}  // namespace
}  // namespace ccd
