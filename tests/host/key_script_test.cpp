#include "platform/key_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "platform/keyboard.h"
#include "support/english_refusals.h"
#include "support/scratch_directory.h"

namespace ccd {
namespace {

using Kind = ScriptEvent::Kind;
using testing::english;

// One event written compactly: a key code, or a shot path, with its delay.
struct Expected {
  Kind kind;
  int code;
  const char* path;
  uint64_t delay_us;
};

constexpr uint64_t ms = 1000;  // microseconds

Expected k(int code, uint64_t delay_ms = 0) { return {Kind::key, code, "", delay_ms * ms}; }
Expected k_us(int code, uint64_t delay_us) { return {Kind::key, code, "", delay_us}; }
Expected shot(const char* path, uint64_t delay_ms = 0) {
  return {Kind::shot, 0, path, delay_ms * ms};
}

struct GoodScript {
  const char* name;
  const char* text;
  std::vector<Expected> events;
  uint64_t final_delay_us;
};

class GoodScripts : public ::testing::TestWithParam<GoodScript> {};

TEST_P(GoodScripts, GiveTheseEvents) {
  const GoodScript& c = GetParam();
  KeyScript script;
  ScriptError error;
  ASSERT_EQ(parse_key_script(c.text, script, error), ScriptLoad::loaded) << english(error);
  ASSERT_EQ(script.events.size(), c.events.size());
  for (size_t i = 0; i < c.events.size(); ++i) {
    const ScriptEvent& got = script.events[i];
    EXPECT_EQ(got.kind, c.events[i].kind) << i;
    EXPECT_EQ(got.code, c.events[i].code) << i;
    if (got.kind == Kind::shot) {
      EXPECT_EQ(script.shot_path(got), c.events[i].path) << i;
    }
    EXPECT_EQ(got.delay_us(), c.events[i].delay_us) << i;
  }
  EXPECT_EQ(script.final_delay_us, c.final_delay_us);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, GoodScripts,
    ::testing::Values(
        GoodScript{"empty", "", {}, 0},
        GoodScript{"only_comments", "# nothing\n   # at all\n\n", {}, 0},
        GoodScript{
            "every_key_name",
            "Enter Esc Space Backspace Up Down Left Right PgUp PgDn Alt-X",
            {k(13), k(27), k(32), k(8), k(328), k(336), k(331), k(333), k(329), k(337), k(301)},
            0},
        GoodScript{"names_in_any_case", "enter ESC alt-x", {k(13), k(27), k(301)}, 0},
        GoodScript{"text_with_space_and_hash",
                   "\"a #1\" Enter",
                   {k('a'), k(' '), k('#'), k('1'), k(13)},
                   0},
        GoodScript{"comment_after_text", "\"x\"# typed x", {k('x')}, 0},
        GoodScript{"comment_cuts_a_word", "Enter#Esc\nDown", {k(13), k(336)}, 0},
        GoodScript{"empty_text", "\"\" Enter", {k(13)}, 0},
        GoodScript{"tabs_and_crlf", "Enter\tEsc\r\nDown\r\n", {k(13), k(27), k(336)}, 0},
        GoodScript{
            "wait_goes_to_next_key", "Enter wait:250 Down Up", {k(13), k(336, 250), k(328)}, 0},
        GoodScript{"waits_add_up", "wait:100 wait:50 Esc", {k(27, 150)}, 0},
        GoodScript{"wait_before_text_holds_first_char", "wait:10 \"ab\"", {k('a', 10), k('b')}, 0},
        GoodScript{"wait_at_end_holds_the_end", "Enter wait:5000", {k(13)}, 5000 * ms},
        GoodScript{"wait_before_shot_counts_for_both",
                   "wait:300 shot:a.png Enter",
                   {shot("a.png", 300), k(13, 300)},
                   0},
        GoodScript{
            "shot_keeps_its_path", "shot:out/Screen1.PNG Esc", {shot("out/Screen1.PNG"), k(27)}, 0},
        GoodScript{"longest_wait", "wait:86400000 Esc", {k(27, 86400000)}, 0},
        GoodScript{"wait_in_microseconds", "wait:1234.567 Esc", {k_us(27, 1'234'567)}, 0},
        GoodScript{"wait_with_one_decimal", "wait:0.5 Esc", {k_us(27, 500)}, 0},
        GoodScript{"wait_with_two_decimals", "wait:2.05 Esc", {k_us(27, 2'050)}, 0},
        GoodScript{"wait_of_one_microsecond", "wait:0.001 Esc", {k_us(27, 1)}, 0},
        GoodScript{"fractions_add_up", "wait:0.999 wait:0.001 Esc", {k(27, 1)}, 0},
        GoodScript{"fraction_at_end", "Esc wait:7.25", {k(27)}, 7'250},
        GoodScript{
            "longest_wait_with_zero_decimals", "wait:86400000.000 Esc", {k(27, 86400000)}, 0},
        GoodScript{"key_codes",
                   "key:9 key:34 key:315 key:511 key:1 key:013",
                   {k(9), k('"'), k(315), k(511), k(1), k(13)},
                   0},
        GoodScript{"key_code_after_wait", "wait:3 key:9", {k(9, 3)}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GoodScripts, ShotWithSpaceSplitsIntoTokens) {
  // A blank ends the file name, so the name before it lacks its extension.
  KeyScript script;
  ScriptError error;
  EXPECT_EQ(parse_key_script("shot:out/Screen 1.PNG", script, error), ScriptLoad::failed);
  EXPECT_NE(english(error).find("\"shot:out/Screen\""), std::string::npos) << english(error);
}

struct BadScript {
  const char* name;
  const char* text;
  const char* message;  // the error must contain this (line and token)
};

class BadScripts : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadScripts, NameTheLineAndToken) {
  const BadScript& c = GetParam();
  KeyScript script;
  script.events.push_back({});  // a failed parse leaves the script as it was
  ScriptError error;
  EXPECT_EQ(parse_key_script(c.text, script, error), ScriptLoad::failed);
  EXPECT_NE(english(error).find(c.message), std::string::npos) << english(error);
  EXPECT_EQ(script.events.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, BadScripts,
    ::testing::Values(
        BadScript{"unknown_word", "Enter\n  Entr Esc", "line 2: unknown token \"Entr\""},
        BadScript{"unterminated_text", "Enter\n\n\"abc", "line 3: unterminated text \"\"abc\""},
        BadScript{"text_does_not_span_lines", "\"ab\ncd\"", "line 1: unterminated text"},
        BadScript{"text_glued_to_word", "\"ab\"Enter", "line 1: text must be followed by a space"},
        BadScript{"word_with_quote", "ab\"c\"", "line 1: unknown token \"ab\"c\"\""},
        BadScript{"control_char_in_text", "\"a\tb\"", "not printable ASCII \"\"a\\x09b\"\""},
        BadScript{"non_ascii_in_text", "\"\xC3\xA7\"", "not printable ASCII"},
        BadScript{"wait_without_number", "wait:", "line 1: wait needs a number of milliseconds"},
        BadScript{"wait_negative", "wait:-5", "\"wait:-5\""},
        BadScript{"wait_with_unit", "Esc\nwait:10ms", "line 2: wait needs a number"},
        BadScript{"wait_too_long", "wait:86400001", "wait longer than a day"},
        BadScript{"wait_huge", "wait:99999999999999999999", "\"wait:99999999999999999999\""},
        BadScript{"waits_adding_past_a_day", "wait:86400000 wait:1",
                  "line 1: waits before one key add up to more than a day \"wait:1\""},
        BadScript{"shot_without_name", "shot:", "shot needs a file name ending in .png"},
        BadScript{"shot_not_png", "shot:screen.bmp", "\"shot:screen.bmp\""},
        BadScript{"shot_only_extension", "shot:.png", "shot needs a file name"},
        BadScript{"key_in_capitals", "KEY:13", "unknown token \"KEY:13\""},
        BadScript{"key_without_code", "key:", "line 1: key needs a decimal key code \"key:\""},
        BadScript{"key_code_zero", "key:0", "key code must be 1 to 511 \"key:0\""},
        BadScript{"key_code_too_large", "key:512", "key code must be 1 to 511"},
        BadScript{"key_code_long", "key:1000000000000", "key needs a decimal key code"},
        BadScript{"key_code_negative", "key:-9", "key needs a decimal key code"},
        BadScript{"key_code_hex", "key:0x1B", "key needs a decimal key code"},
        BadScript{"key_name_as_code", "key:Enter", "key needs a decimal key code"},
        BadScript{"wait_point_without_decimals", "wait:12.", "wait needs a number"},
        BadScript{"wait_point_without_whole", "wait:.5", "wait needs a number"},
        BadScript{"wait_four_decimals", "wait:1.2345", "\"wait:1.2345\""},
        BadScript{"wait_two_points", "wait:1.2.3", "wait needs a number"},
        BadScript{"wait_comma_decimal", "wait:1,5", "wait needs a number"},
        BadScript{"wait_fraction_past_a_day", "wait:86400000.001", "wait longer than a day"},
        BadScript{"wait_fractions_adding_past_a_day", "wait:86399999.999 wait:0.002",
                  "add up to more than a day"}),
    [](const auto& info) { return std::string(info.param.name); });

// What the parser reports of a bad token, for the host to word: its kind, its line and
// the token as a message shows it.
TEST(BadScripts, ReportTheKindLineAndToken) {
  struct Case {
    const char* text;
    ScriptFailure failure;
    int line;
    const char* token;
  };
  const std::vector<Case> cases{
      {"Enter\n\n  Entr Esc", ScriptFailure::unknown_token, 3, "Entr"},
      {"Esc \"ab", ScriptFailure::unterminated_text, 1, "\"ab"},
      {"\"ab\"Enter", ScriptFailure::text_needs_space, 1, "\"ab\"Enter"},
      {"\"a\x01\"", ScriptFailure::text_not_printable, 1, "\"a\\x01\""},
      {"wait:1s", ScriptFailure::wait_needs_number, 1, "wait:1s"},
      {"Esc\nwait:86400001", ScriptFailure::wait_too_long, 2, "wait:86400001"},
      {"\n\nshot:a.bmp", ScriptFailure::shot_needs_png, 3, "shot:a.bmp"},
      {"Esc key:x", ScriptFailure::key_needs_code, 1, "key:x"},
      {"\nkey:600", ScriptFailure::key_code_out_of_range, 2, "key:600"},
  };
  for (const Case& c : cases) {
    KeyScript script;
    ScriptError error;
    ASSERT_EQ(parse_key_script(c.text, script, error), ScriptLoad::failed) << c.text;
    EXPECT_EQ(error.failure, c.failure) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_EQ(error.token, c.token) << c.text;
    EXPECT_EQ(error.path, "") << c.text;
  }
}

TEST(BadScripts, NulByteInsideAWordIsShownEscaped) {
  KeyScript script;
  ScriptError error;
  EXPECT_EQ(parse_key_script(std::string_view("En\0ter", 6), script, error), ScriptLoad::failed);
  EXPECT_NE(english(error).find("\"En\\x00ter\""), std::string::npos) << english(error);
}

std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// A bad token is quoted to at most 40 characters, so that a long one (a whole file
// that is no key script) does not flood the message.
TEST(BadScripts, LongTokenIsQuotedToFortyCharacters) {
  struct Case {
    std::string text;
    std::string quoted;
  };
  const std::string forty(40, 'x');
  const std::vector<Case> cases{
      {forty, "\"" + forty + "\""},
      {forty + "y", "\"" + std::string(37, 'x') + "...\""},
      {std::string(100000, 'z'), "\"" + std::string(37, 'z') + "...\""},
      {"\"" + std::string(100000, 'q'), "\"\"" + std::string(36, 'q') + "...\""},
      {std::string(36, 'a') + std::string(1, '\0') + "bbbb", "\"" + std::string(36, 'a') + "...\""},
      {std::string(11, '\x01'), "\"" + repeated("\\x01", 9) + "...\""},
  };
  for (const Case& c : cases) {
    KeyScript script;
    ScriptError error;
    ASSERT_EQ(parse_key_script(c.text, script, error), ScriptLoad::failed);
    const std::string message = english(error);
    const size_t open = message.find('"');
    ASSERT_NE(open, std::string::npos) << message;
    EXPECT_EQ(message.substr(open), c.quoted) << message;
    EXPECT_LE(message.size() - open, script_quote_limit + 2) << message;
  }
}

// A script's events take at most 16 bytes a key beyond a constant, however it is made.
TEST(ScriptMemory, StaysProportionalToTheKeys) {
  const std::string line = "\"The quick brown fox jumps over the lazy dog 0123456789\" Enter\n";
  std::string text;
  while (text.size() < 4'000'000) text += line;
  KeyScript script;
  ScriptError error;
  ASSERT_EQ(parse_key_script(text, script, error), ScriptLoad::loaded) << english(error);
  const size_t keys = script.events.size();
  ASSERT_GT(keys, 3'000'000u);
  EXPECT_LE(script.memory_bytes(), 16 * keys + 4096) << script.memory_bytes() / keys << " B/key";
}

class ScriptFiles : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& text) {
    return testing::write_text(dir_ / name, text);
  }
  testing::ScratchDirectory dir_;
};

TEST_F(ScriptFiles, LoadsAFile) {
  KeyScript script;
  ScriptError error;
  ASSERT_EQ(load_key_script(write("a.keys", "Down \"7\" Enter\n"), script, error),
            ScriptLoad::loaded)
      << english(error);
  EXPECT_EQ(script.events.size(), 3u);
}

TEST_F(ScriptFiles, MissingFileDirectoryAndBadContentAreNamed) {
  KeyScript script;
  ScriptError error;
  EXPECT_EQ(load_key_script(dir_ / "none.keys", script, error), ScriptLoad::failed);
  EXPECT_NE(english(error).find("none.keys"), std::string::npos) << english(error);
  EXPECT_EQ(load_key_script(dir_.path(), script, error), ScriptLoad::failed);
  EXPECT_NE(english(error).find("not a regular file"), std::string::npos) << english(error);
  std::string bad = write("bad.keys", "Enter\nEsc Bogus\n");
  EXPECT_EQ(load_key_script(bad, script, error), ScriptLoad::failed);
  EXPECT_NE(english(error).find(bad), std::string::npos) << english(error);
  EXPECT_NE(english(error).find("line 2: unknown token \"Bogus\""), std::string::npos)
      << english(error);
}

TEST_F(ScriptFiles, ReportTheFileAndWhatWasWrongWithIt) {
  struct Case {
    std::string path;
    ScriptFailure failure;
    int line;
  };
  // Links that lead round in a loop name a file that is there but cannot be reached.
  std::filesystem::create_symlink("loop2.keys", dir_ / "loop1.keys");
  std::filesystem::create_symlink("loop1.keys", dir_ / "loop2.keys");
  const std::vector<Case> cases{
      {dir_ / "none.keys", ScriptFailure::no_such_file, 0},
      {dir_ / "none/run.keys", ScriptFailure::no_such_file, 0},
      {dir_.path(), ScriptFailure::not_regular_file, 0},
      {dir_ / "loop1.keys", ScriptFailure::unreadable, 0},
      {write("bad.keys", "Enter\nEsc Bogus\n"), ScriptFailure::unknown_token, 2},
  };
  for (const Case& c : cases) {
    KeyScript script;
    ScriptError error;
    error.line = 99;  // a failure leaves nothing of an earlier one
    EXPECT_EQ(load_key_script(c.path, script, error), ScriptLoad::failed) << c.path;
    EXPECT_EQ(error.failure, c.failure) << c.path;
    EXPECT_EQ(error.path, c.path);
    EXPECT_EQ(error.line, c.line) << c.path;
  }
}

}  // namespace
}  // namespace ccd

namespace ccd {
namespace {

// Scripts glued together from pieces of good and bad tokens and stray bytes: each
// either loads or fails with the line named, never anything else.
TEST(ScriptRobustness, AnyTextLoadsOrNamesALine) {
  const std::vector<std::string> pieces{"Enter",
                                        "\"",
                                        "\"ab c\"",
                                        "wait:",
                                        "wait:12",
                                        "shot:",
                                        "shot:a.png",
                                        "#",
                                        "\n",
                                        " ",
                                        "\t",
                                        "x",
                                        "Alt-X",
                                        "\r\n",
                                        "\xFF",
                                        std::string(1, '\0'),
                                        "PgDn",
                                        ":",
                                        "wait:999999999",
                                        "wait:1.5",
                                        ".",
                                        "key:",
                                        "key:34",
                                        "key:9999"};
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    int length = static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) text += pieces[random() % pieces.size()];
    KeyScript script;
    ScriptError error;
    if (parse_key_script(text, script, error) == ScriptLoad::failed) {
      EXPECT_EQ(english(error).rfind("line ", 0), 0u) << english(error);
    } else {
      for (const ScriptEvent& event : script.events)
        if (event.kind == ScriptEvent::Kind::key) {
          EXPECT_NE(event.code, 0);
        }
    }
  }
}

}  // namespace
}  // namespace ccd
