#include "platform/key_script_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <vector>

#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "support/file_size_limit.h"
#include "support/scratch_directory.h"
#include "support/text_record_sink.h"

namespace ccd {
namespace {

constexpr uint64_t ms = 1000;  // microseconds

// One thing written: a key, or a shot when path is set, with its wait.
struct Written {
  int code;
  uint64_t wait_us;
  const char* path = nullptr;
};

Written shot(const char* path, uint64_t wait_us) { return {0, wait_us, path}; }

void write_all(KeyScriptWriter& writer, const std::vector<Written>& events) {
  for (const Written& event : events) {
    if (event.path)
      writer.shot(event.path, event.wait_us);
    else
      writer.key(event.code, event.wait_us);
  }
}

struct Layout {
  const char* name;
  std::vector<Written> events;
  const char* text;       // into a file that can be written over
  const char* pipe_text;  // into a pipe; null: the same
};

class Layouts : public ::testing::TestWithParam<Layout> {};

TEST_P(Layouts, AreWrittenSo) {
  const Layout& c = GetParam();
  for (const bool rewritable : {true, false}) {
    testing::TextRecordSink sink(rewritable);
    KeyScriptWriter writer(sink);
    write_all(writer, c.events);
    EXPECT_EQ(sink.text, rewritable || !c.pipe_text ? c.text : c.pipe_text)
        << (rewritable ? "file" : "pipe");
    EXPECT_TRUE(writer.complete());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, Layouts,
    ::testing::Values(
        Layout{"keys_at_once_share_a_line",
               {{key::down, 0}, {key::down, 0}, {key::enter, 0}},
               "Down Down Enter\n",
               "Down\nDown\nEnter\n"},
        Layout{"a_wait_starts_a_line",
               {{key::enter, 0}, {key::down, 250 * ms}, {key::up, 0}},
               "Enter\nwait:250 Down Up\n",
               "Enter\nwait:250 Down\nUp\n"},
        Layout{"characters_at_once_are_one_text",
               {{'m', 0}, {'4', 0}, {'2', 0}, {key::enter, 0}},
               "\"m42\" Enter\n",
               "\"m\"\n\"4\"\n\"2\"\nEnter\n"},
        Layout{"a_typed_character_after_a_wait_starts_a_text",
               {{'a', 3 * ms}, {'b', 1500}, {'c', 0}},
               "wait:3 \"a\"\nwait:1.5 \"bc\"\n",
               "wait:3 \"a\"\nwait:1.5 \"b\"\n\"c\"\n"},
        Layout{"space_alone_is_named_and_inside_a_text_typed",
               {{' ', 0}, {'a', 0}, {' ', 0}, {'#', 0}, {' ', 5 * ms}},
               "Space \"a #\"\nwait:5 Space\n",
               "Space\n\"a\"\nSpace\n\"#\"\nwait:5 Space\n"},
        Layout{"keys_without_names_and_the_quote_by_code",
               {{'x', 0}, {'"', 0}, {9, 0}, {256 + 59, 0}, {256 + 71, 0}, {1, 0}},
               "\"x\" key:34 key:9 key:315 key:327 key:1\n",
               "\"x\"\nkey:34\nkey:9\nkey:315\nkey:327\nkey:1\n"},
        Layout{"every_named_key",
               {{key::esc, 0},
                {key::backspace, 0},
                {key::left, 0},
                {key::right, 0},
                {key::page_up, 0},
                {key::page_down, 0},
                {key::alt_x, 0}},
               "Esc Backspace Left Right PgUp PgDn Alt-X\n",
               "Esc\nBackspace\nLeft\nRight\nPgUp\nPgDn\nAlt-X\n"},
        Layout{"waits_to_the_microsecond",
               {{key::up, 1'234'567}, {key::up, 1}, {key::up, 1'230}, {key::up, 60'000 * ms}},
               "wait:1234.567 Up wait:0.001 Up\nwait:1.23 Up\nwait:60000 Up\n",
               "wait:1234.567 Up\nwait:0.001 Up\nwait:1.23 Up\nwait:60000 Up\n"},
        Layout{"a_wait_under_a_millisecond_stays_on_the_line",
               {{key::down, 0}, {'a', 999}, {'b', 0}, {key::enter, 1}, {key::esc, 1000}},
               "Down wait:0.999 \"ab\" wait:0.001 Enter\nwait:1 Esc\n",
               "Down\nwait:0.999 \"a\"\n\"b\"\nwait:0.001 Enter\nwait:1 Esc\n"},
        Layout{"a_shot_with_its_wait_then_the_key_at_once",
               {{key::enter, 0}, shot("a.png", 300 * ms), {key::down, 0}, shot("b.png", 0)},
               "Enter\nwait:300 shot:a.png Down shot:b.png\n",
               "Enter\nwait:300 shot:a.png\nDown\nshot:b.png\n"},
        Layout{"a_text_ends_at_a_shot",
               {{'a', 0}, shot("s.png", 0), {'b', 0}},
               "\"a\" shot:s.png \"b\"\n",
               "\"a\"\nshot:s.png\n\"b\"\n"},
        Layout{"a_long_run_breaks_its_line", std::vector<Written>(20, Written{key::page_down, 0}),
               "PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn\n"
               "PgDn PgDn PgDn PgDn PgDn PgDn\n",
               "PgDn\nPgDn\nPgDn\nPgDn\nPgDn\nPgDn\nPgDn\nPgDn\nPgDn\nPgDn\nPgDn\nPgDn\nPgDn\n"
               "PgDn\nPgDn\nPgDn\nPgDn\nPgDn\nPgDn\nPgDn\n"},
        Layout{"a_wait_longer_than_a_day_is_kept_as_a_day",
               {{key::esc, 90'000'000 * ms}},
               "# the wait here was 90000000 ms; a script waits at most a day\n"
               "wait:86400000 Esc\n",
               nullptr},
        Layout{"a_code_no_script_can_type_is_a_comment",
               {{0, 0}, {512, 0}, {key::enter, 0}},
               "# key code 0 read here: a script cannot type it\n"
               "# key code 512 read here: a script cannot type it\n"
               "Enter\n",
               nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyScriptWriter, CommentKeepsToItsLine) {
  testing::TextRecordSink sink;
  KeyScriptWriter writer(sink);
  writer.comment("ccdstation '-lA\nB' --keys=x.keys\r");
  writer.key(key::enter, 0);
  EXPECT_EQ(sink.text, "# ccdstation '-lA?B' --keys=x.keys?\nEnter\n");
}

// Random recordings, into a file and into a pipe, load back as the same events: every
// key with its code and wait, every shot in its place.
TEST(KeyScriptWriter, WhatIsWrittenLoadsBackAsTheSameEvents) {
  const std::vector<int> codes{'a',        'Z',        ' ',        '"',         '#', '~',
                               key::enter, key::esc,   key::space, 9,           1,   255,
                               256 + 59,   key::alt_x, key::down,  key::page_up};
  const std::vector<uint64_t> waits{0, 0, 0, 1, 999, 1000, 1001, 123'456'789};
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    const bool rewritable = round % 2 == 0;
    testing::TextRecordSink sink(rewritable);
    KeyScriptWriter writer(sink);
    writer.comment("a recording");
    KeyScript expected;
    uint64_t pending_us = 0;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) {
      const uint64_t wait_us = waits[random() % waits.size()];
      ScriptEvent event;
      event.set_delay_us(pending_us + wait_us);
      if (random() % 8 == 0) {
        event.kind = ScriptEvent::Kind::shot;
        event.shot = static_cast<uint32_t>(expected.shot_paths.size());
        expected.shot_paths.push_back("s" + std::to_string(i) + ".png");
        writer.shot(expected.shot_paths.back(), wait_us);
        pending_us += wait_us;
      } else {
        event.code = static_cast<uint16_t>(codes[random() % codes.size()]);
        writer.key(event.code, wait_us);
        pending_us = 0;
      }
      expected.events.push_back(event);
    }
    KeyScript loaded;
    ScriptError error;
    ASSERT_EQ(parse_key_script(sink.text, loaded, error), ScriptLoad::loaded)
        << error.line << " " << error.token << "\n"
        << sink.text;
    ASSERT_EQ(loaded.events.size(), expected.events.size()) << sink.text;
    for (size_t i = 0; i < loaded.events.size(); ++i) {
      EXPECT_EQ(loaded.events[i].kind, expected.events[i].kind) << i << "\n" << sink.text;
      EXPECT_EQ(loaded.events[i].code, expected.events[i].code) << i << "\n" << sink.text;
      EXPECT_EQ(loaded.events[i].delay_us(), expected.events[i].delay_us()) << i;
    }
    EXPECT_EQ(loaded.shot_paths, expected.shot_paths);
    EXPECT_EQ(loaded.final_delay_us, pending_us);  // the waits of shots after the last key
  }
}

// A sink whose write number `failing` (from 1) does not reach it, as a write to a disk
// that is full for a moment; the others do.
class OnceFailingSink final : public RecordSink {
 public:
  explicit OnceFailingSink(int failing) : failing_(failing) {}
  RecordWrite append(std::string_view more) override {
    return ++writes_ == failing_ ? RecordWrite::failed : text_.append(more);
  }
  bool rewritable() const override { return true; }
  RecordWrite rewrite_tail(size_t bytes, std::string_view more) override {
    return ++writes_ == failing_ ? RecordWrite::failed : text_.rewrite_tail(bytes, more);
  }
  const std::string& text() const { return text_.text; }
  int writes() const { return writes_; }

 private:
  int failing_;
  int writes_ = 0;
  testing::TextRecordSink text_;
};

// A write that fails once, wherever it falls, ends the recording there: the keys after
// it are not written after a gap, and what the sink holds is the recording as it stood
// before that write.
TEST(KeyScriptWriter, WriteThatFailsEndsTheRecordingWhereItWas) {
  const std::vector<Written> events{
      {'m', 0},        {'4', 0},       {'2', 0}, {key::enter, 0},
      {'y', 250 * ms}, {key::down, 0}, {'n', 0}, {key::alt_x, 5 * ms}};
  OnceFailingSink clean(0);
  KeyScriptWriter clean_writer(clean);
  std::vector<std::string> after_write{""};
  for (const Written& event : events) {
    write_all(clean_writer, {event});
    after_write.resize(static_cast<size_t>(clean.writes()) + 1, clean.text());
  }
  for (int failing = 1; failing <= clean.writes(); ++failing) {
    OnceFailingSink sink(failing);
    KeyScriptWriter writer(sink);
    write_all(writer, events);
    EXPECT_FALSE(writer.complete()) << failing;
    EXPECT_EQ(sink.text(), after_write[static_cast<size_t>(failing) - 1]) << "write " << failing;
  }
}

class RecordFiles : public ::testing::Test {
 protected:
  testing::ScratchDirectory dir_;
};

// What the file holds after each key is a whole script: a program stopped at any moment
// leaves the keys so far, and a text grows over its closing quote.
TEST_F(RecordFiles, FileHoldsAWholeScriptAfterEveryKey) {
  const std::string path = dir_ / "session.keys";
  FileRecordSink sink;
  ASSERT_EQ(sink.open(path), RecordOpen::opened);
  EXPECT_TRUE(sink.rewritable());
  KeyScriptWriter writer(sink);
  writer.comment("header");
  const std::vector<std::pair<Written, const char*>> steps{
      {{'4', 2 * ms}, "# header\nwait:2 \"4\"\n"},
      {{'2', 0}, "# header\nwait:2 \"42\"\n"},
      {{key::enter, 0}, "# header\nwait:2 \"42\" Enter\n"},
      {{key::alt_x, 10 * ms}, "# header\nwait:2 \"42\" Enter\nwait:10 Alt-X\n"},
  };
  for (const auto& [event, text] : steps) {
    writer.key(event.code, event.wait_us);
    EXPECT_EQ(testing::read_text(path), text);
  }
  EXPECT_EQ(sink.close(), RecordWrite::written);
  EXPECT_TRUE(writer.complete());
}

TEST_F(RecordFiles, PipeOrDeviceIsWrittenThroughOneTokenALine) {
  FileRecordSink sink;
  ASSERT_EQ(sink.open("/dev/null"), RecordOpen::opened);
  EXPECT_FALSE(sink.rewritable());
  KeyScriptWriter writer(sink);
  writer.key('a', 0);
  writer.key('b', 0);
  EXPECT_TRUE(writer.complete());
}

// A recording through a descriptor name into a file (--record=/dev/stdout > FILE) is
// appended to, so it is written one token a line, and what it holds loads back as the
// keys typed.
TEST_F(RecordFiles, FileReachedThroughADescriptorLoadsBackAsTheKeysTyped) {
  const std::string path = dir_ / "session.keys";
  testing::write_text(path, "");
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  {
    FileRecordSink sink;
    ASSERT_EQ(sink.open("/dev/fd/" + std::to_string(fd)), RecordOpen::opened);
    EXPECT_FALSE(sink.rewritable());
    KeyScriptWriter writer(sink);
    for (int code : std::vector<int>{'a', 'b', key::enter}) writer.key(code, 0);
    EXPECT_TRUE(writer.complete());
  }
  ::close(fd);
  KeyScript loaded;
  ScriptError error;
  const std::string text = testing::read_text(path);
  ASSERT_EQ(parse_key_script(text, loaded, error), ScriptLoad::loaded) << text;
  std::vector<int> codes;
  for (const auto& event : loaded.events) codes.push_back(event.code);
  EXPECT_EQ(codes, (std::vector<int>{'a', 'b', key::enter})) << text;
}

TEST_F(RecordFiles, FileThatCannotBeMadeFails) {
  FileRecordSink sink;
  EXPECT_EQ(sink.open(dir_ / "missing/session.keys"), RecordOpen::failed);
  EXPECT_EQ(sink.open(dir_.path()), RecordOpen::failed);
}

// A key that does not fit in the file (a full disk) is taken back off it, a grown text
// or line included: what the file holds still loads, as the keys that fitted.
TEST_F(RecordFiles, KeysThatDoNotFitLeaveAScriptThatLoads) {
  const std::string path = dir_ / "session.keys";
  FileRecordSink sink;
  ASSERT_EQ(sink.open(path), RecordOpen::opened);
  KeyScriptWriter writer(sink);
  writer.key('4', 2 * ms);
  const std::string fitted = testing::read_text(path);
  ASSERT_EQ(fitted, "wait:2 \"4\"\n");
  {
    testing::FileSizeLimit limit(fitted.size());
    writer.key('2', 0);                    // grows the text past the limit
    writer.key(key::enter, 1199783 * ms);  // a line of its own, cut short
  }
  EXPECT_FALSE(writer.complete());
  EXPECT_EQ(testing::read_text(path), fitted);
}

// A full disk: what cannot be written makes the recording incomplete.
TEST_F(RecordFiles, FullDiskMakesTheRecordingIncomplete) {
  FileRecordSink sink;
  ASSERT_EQ(sink.open("/dev/full"), RecordOpen::opened);
  KeyScriptWriter writer(sink);
  writer.key(key::enter, 0);
  EXPECT_FALSE(writer.complete());
}

}  // namespace
}  // namespace ccd
