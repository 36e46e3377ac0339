#include "files/file_commands.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "files/frame_header.h"
#include "files/packed_image.h"
#include "files/scripted_station.h"
#include "support/file_size_limit.h"
#include "support/nonregular_files.h"
#include "support/scratch_directory.h"
#include "support/test_station.h"

namespace ccd {
namespace {

using testing::FileSizeLimit;
using testing::read_bytes;
using testing::ScratchDirectory;
using testing::TestRig;
using testing::write_bytes;

std::vector<uint8_t> packed_bytes_of(const Frame& frame) {
  MemorySink sink;
  write_packed_image(sink, frame);
  return sink.bytes;
}

// A headless station with the image path set to a fresh directory.
class FileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_ = std::make_unique<TestRig>(options());
    rig_->start();
    s().settings.image_path = dir_.path() + "/";
  }
  virtual testing::RigOptions options() { return {}; }

  Station& s() { return rig_->station(); }
  std::vector<std::string> alerts() { return rig_->transcript().texts("alert"); }
  std::vector<std::string> messages() { return rig_->transcript().texts("message"); }
  std::vector<std::string> console() { return rig_->transcript().texts("console"); }

  // Fills the active frame with a recognisable picture.
  void paint_active_frame(uint16_t seed) {
    Frame& f = s().active_frame();
    for (size_t i = 0; i < frame_pixels; ++i) f[i] = static_cast<uint16_t>((i * seed) % 4096);
  }
  void type_name(const std::string& name) {
    rig_->type(name);
    rig_->keys({key::enter});
  }

  ScratchDirectory dir_;
  std::unique_ptr<TestRig> rig_;
};

TEST_F(FileCommands, SaveWritesThePackedActiveFrame) {
  paint_active_frame(7);
  type_name("m42.ccd");
  save_image_command(s());
  EXPECT_EQ(read_bytes(dir_ / "m42.ccd"), packed_bytes_of(s().active_frame()));
  EXPECT_EQ(messages(), (std::vector<std::string>{"File name:\n", "-- Saving --\nm42.ccd"}));
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(dir_.names(), (std::vector<std::string>{"m42.ccd", "m42.ccd.hdr"}));
}

TEST_F(FileCommands, EscAtTheNamePromptChangesNothing) {
  rig_->keys({'a', key::esc, key::esc});
  save_image_command(s());
  load_image_command(s());
  EXPECT_TRUE(dir_.names().empty());
  EXPECT_EQ(messages(), (std::vector<std::string>{"File name:\n", "File name:\n"}));
}

TEST_F(FileCommands, NameOfTwentyOneCharactersIsCutAtTwenty) {
  type_name("abcdefghijklmnopqrstu");
  save_image_command(s());
  EXPECT_EQ(dir_.names(),
            (std::vector<std::string>{"abcdefghijklmnopqrst", "abcdefghijklmnopqrst.hdr"}));
}

struct OverwriteCase {
  int answer;
  bool replaced;
  friend void PrintTo(const OverwriteCase& c, std::ostream* os) { *os << "key " << c.answer; }
};

class Overwrite : public FileCommands, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(Overwrite, OnlyNoOrEscKeepsTheOldFile) {
  const std::vector<uint8_t> old_bytes = {1, 2, 3};
  write_bytes(dir_ / "a.ccd", old_bytes);
  paint_active_frame(3);
  type_name("a.ccd");
  rig_->keys({GetParam().answer});
  save_image_command(s());
  EXPECT_EQ(alerts(), std::vector<std::string>{"File exists!\nContinue? y/n"});
  const auto now = read_bytes(dir_ / "a.ccd");
  EXPECT_EQ(now, GetParam().replaced ? packed_bytes_of(s().active_frame()) : old_bytes);
  const std::vector<std::string> saved = {"a.ccd", "a.ccd.hdr"};
  EXPECT_EQ(dir_.names(), GetParam().replaced ? saved : std::vector<std::string>{"a.ccd"});
}

INSTANTIATE_TEST_SUITE_P(Answers, Overwrite,
                         ::testing::Values(OverwriteCase{'n', false}, OverwriteCase{'N', false},
                                           OverwriteCase{key::esc, false}, OverwriteCase{'y', true},
                                           OverwriteCase{key::enter, true},
                                           OverwriteCase{'q', true}));

TEST_F(FileCommands, SaveIntoAMissingDirectoryIsDiskFull) {
  s().settings.image_path = dir_ / "nowhere/";
  type_name("a.ccd");
  save_image_command(s());
  EXPECT_EQ(alerts(), std::vector<std::string>{"Disk Full!"});
  EXPECT_TRUE(dir_.names().empty());
}

TEST_F(FileCommands, SaveOverAReadOnlyFileIsDiskFullAndKeepsIt) {
  const std::vector<uint8_t> old_bytes = {1, 2, 3};
  write_bytes(dir_ / "ro.ccd", old_bytes);
  ::chmod((dir_ / "ro.ccd").c_str(), 0444);
  type_name("ro.ccd");
  rig_->keys({'y'});
  save_image_command(s());
  EXPECT_EQ(alerts(), (std::vector<std::string>{"File exists!\nContinue? y/n", "Disk Full!"}));
  EXPECT_EQ(read_bytes(dir_ / "ro.ccd"), old_bytes);
  EXPECT_EQ(dir_.names(), std::vector<std::string>{"ro.ccd"});
}

TEST_F(FileCommands, SaveWithAnEmptyNameIsDiskFull) {
  type_name("");
  save_image_command(s());
  EXPECT_EQ(alerts(), std::vector<std::string>{"Disk Full!"});
  EXPECT_TRUE(dir_.names().empty());
}

struct SpecialName {
  const char* name;
  bool device;  // else a named pipe
  bool through_link;
};

class SaveOverSpecialName : public FileCommands,
                            public ::testing::WithParamInterface<SpecialName> {};

// An image is saved only as a file of its own: a device, a pipe or a link to one is
// refused as a directory is, and stays as it was.
TEST_P(SaveOverSpecialName, IsDiskFullAndLeavesItAlone) {
  const SpecialName& c = GetParam();
  const bool made =
      c.device ? testing::make_null_device(dir_ / "node") : testing::make_named_pipe(dir_ / "node");
  if (!made) GTEST_SKIP() << "device nodes need root";
  if (c.through_link) std::filesystem::create_symlink("node", dir_ / "link");
  const auto names = dir_.names();
  const mode_t type = testing::type_of(dir_ / "node");
  type_name(c.through_link ? "link" : "node");
  {
    testing::Deadline deadline(20);  // a pipe opened for writing would wait for a reader
    save_image_command(s());
  }
  EXPECT_EQ(alerts(), std::vector<std::string>{"Disk Full!"});
  EXPECT_EQ(testing::type_of(dir_ / "node"), type);
  EXPECT_EQ(dir_.names(), names);
}

INSTANTIATE_TEST_SUITE_P(Names, SaveOverSpecialName,
                         ::testing::Values(SpecialName{"null_device", true, false},
                                           SpecialName{"named_pipe", false, false},
                                           SpecialName{"link_to_null_device", true, true},
                                           SpecialName{"link_to_named_pipe", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileCommands, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  const std::vector<uint8_t> old_bytes(100, 0x5A);
  write_bytes(dir_ / "a.ccd", old_bytes);
  paint_active_frame(11);
  type_name("a.ccd");
  rig_->keys({'y'});
  {
    FileSizeLimit limit(10000);
    save_image_command(s());
  }
  EXPECT_EQ(alerts(), (std::vector<std::string>{"File exists!\nContinue? y/n", "Disk Full!"}));
  EXPECT_EQ(read_bytes(dir_ / "a.ccd"), old_bytes);
  EXPECT_EQ(dir_.names(), std::vector<std::string>{"a.ccd"});
}

// A card file longer than the image (a long history) that fails to fit, as on a disk
// that fills up after the image's blocks: the old image and card file stay together.
TEST_F(FileCommands, CardFileThatFailsKeepsTheOldImageToo) {
  const std::vector<uint8_t> old_image(packed_image_bytes, 0x5A);
  const std::vector<uint8_t> old_cards = {'E', 'N', 'D', '\n'};
  write_bytes(dir_ / "a.ccd", old_image);
  write_bytes(dir_ / "a.ccd.hdr", old_cards);
  paint_active_frame(13);
  for (int i = 0; i < 1000; ++i) s().frames.add_history_of(s().active_frame(), "frame 2 added");
  const size_t card_bytes =
      header_cards_text(s().frames.facts_of(s().settings.active_frame)).size();
  ASSERT_GT(card_bytes, packed_image_bytes + 1);
  type_name("a.ccd");
  rig_->keys({'y'});
  {
    // The image fits; the card file's last byte does not.
    FileSizeLimit limit(card_bytes - 1);
    save_image_command(s());
  }
  EXPECT_EQ(alerts(), (std::vector<std::string>{"File exists!\nContinue? y/n", "Disk Full!"}));
  EXPECT_EQ(read_bytes(dir_ / "a.ccd"), old_image);
  EXPECT_EQ(read_bytes(dir_ / "a.ccd.hdr"), old_cards);
  EXPECT_EQ(dir_.names(), (std::vector<std::string>{"a.ccd", "a.ccd.hdr"}));
}

// Neither file of a pair replaces its old one until both can: a directory standing at
// either one's hidden link name (which no writer clears) stops the Save before the card
// file, which takes its place first, is in place, so a reader that finds a new image
// finds its card file beside it, and the old pair stays together.
class BlockedLinkName : public FileCommands, public ::testing::WithParamInterface<const char*> {};

TEST_P(BlockedLinkName, KeepsTheOldPairTogether) {
  const std::vector<uint8_t> old_image(packed_image_bytes, 0x5A);
  const std::vector<uint8_t> old_cards = {'E', 'N', 'D', '\n'};
  write_bytes(dir_ / "a.ccd", old_image);
  write_bytes(dir_ / "a.ccd.hdr", old_cards);
  std::filesystem::create_directory(dir_ / GetParam());
  paint_active_frame(17);
  type_name("a.ccd");
  rig_->keys({'y'});
  save_image_command(s());
  EXPECT_EQ(alerts(), (std::vector<std::string>{"File exists!\nContinue? y/n", "Disk Full!"}));
  EXPECT_EQ(read_bytes(dir_ / "a.ccd"), old_image);
  EXPECT_EQ(read_bytes(dir_ / "a.ccd.hdr"), old_cards);
  EXPECT_EQ(dir_.names(), (std::vector<std::string>{GetParam(), "a.ccd", "a.ccd.hdr"}));
}

INSTANTIATE_TEST_SUITE_P(EitherFile, BlockedLinkName,
                         ::testing::Values(".a.ccd.hdr.ccdlink", ".a.ccd.ccdlink"));

TEST_F(FileCommands, FailedWriteOfANewFileLeavesNothing) {
  type_name("b.ccd");
  {
    FileSizeLimit limit(4096);
    save_image_command(s());
  }
  EXPECT_EQ(alerts(), std::vector<std::string>{"Disk Full!"});
  EXPECT_TRUE(dir_.names().empty());
}

TEST_F(FileCommands, LoadReadsIntoTheActiveFrameAndDrawsIt) {
  auto picture = std::make_unique<Frame>();
  for (size_t i = 0; i < frame_pixels; ++i) (*picture)[i] = static_cast<uint16_t>(i % 4096);
  write_bytes(dir_ / "pic.ccd", packed_bytes_of(*picture));
  s().settings.active_frame = 3;
  s().screen.view.x_axis_flipped = 1;
  s().screen.view.negated = 1;
  type_name("pic.ccd");
  load_image_command(s());
  EXPECT_EQ(s().frames[3], *picture);
  EXPECT_EQ(s().screen.view.x_axis_flipped, 0);
  EXPECT_EQ(s().screen.view.negated, 0);
  EXPECT_EQ(messages()[0], "File name:\n");
  EXPECT_EQ(messages()[1], "-- Loading --\npic.ccd");
  EXPECT_TRUE(alerts().empty());
}

TEST_F(FileCommands, LoadReadsOnlyTheFirstImageOfALongerFile) {
  std::vector<uint8_t> bytes(packed_image_bytes + 100, 0x22);
  write_bytes(dir_ / "long.ccd", bytes);
  type_name("long.ccd");
  load_image_command(s());
  EXPECT_EQ(s().active_frame()[0], 0x222);
  EXPECT_TRUE(alerts().empty());
}

struct FailedLoadCase {
  std::string name;
  long file_bytes;  // -1: no file
  const char* alert;
  friend void PrintTo(const FailedLoadCase& c, std::ostream* os) {
    *os << "'" << c.name << "' of " << c.file_bytes << " bytes";
  }
};

class FailedLoad : public FileCommands, public ::testing::WithParamInterface<FailedLoadCase> {};

TEST_P(FailedLoad, KeepsTheActiveFrame) {
  const FailedLoadCase& c = GetParam();
  if (c.file_bytes >= 0) {
    write_bytes(dir_ / c.name, std::vector<uint8_t>(static_cast<size_t>(c.file_bytes), 0x33));
  }
  paint_active_frame(5);
  const Frame before = s().active_frame();
  type_name(c.name);
  load_image_command(s());
  EXPECT_EQ(alerts(), std::vector<std::string>{c.alert});
  EXPECT_EQ(s().active_frame(), before);
}

INSTANTIATE_TEST_SUITE_P(Files, FailedLoad,
                         ::testing::Values(FailedLoadCase{"none.ccd", -1, "File not found"},
                                           FailedLoadCase{
                                               "", -1, "File not found"},  // the directory itself
                                           FailedLoadCase{"empty.ccd", 0, "File too short"},
                                           FailedLoadCase{"one.ccd", 1, "File too short"},
                                           FailedLoadCase{"short.ccd", 47519, "File too short"}));

TEST_F(FileCommands, TrailingBackslashOfTheImagePathIsTheSeparator) {
  s().settings.image_path = dir_.path() + "\\";
  type_name("w.ccd");
  save_image_command(s());
  EXPECT_EQ(dir_.names(), (std::vector<std::string>{"w.ccd", "w.ccd.hdr"}));
  EXPECT_EQ(image_file_path(s(), "w.ccd"), dir_ / "w.ccd");
}

// The listing flushes the keyboard before each wait, so its keys arrive a little later.
class Directory : public ::testing::Test {
 protected:
  std::vector<std::string> list(const std::string& image_path, const std::string& script,
                                const Messages& messages = messages_en) {
    testing::ScriptedStation station(script, messages);
    station.station().settings.image_path = image_path;
    const size_t before = station.transcript().texts("console").size();
    directory_command(station.station());
    EXPECT_TRUE(station.used_up());
    const auto lines = station.transcript().texts("console");
    return {lines.begin() + static_cast<long>(before), lines.end()};
  }
  ScratchDirectory dir_;
};

TEST_F(Directory, ListsPackedImagesOnlySortedByName) {
  for (const char* name :
       {"b.ccd", "A.CCD", "c.Ccd", "notes.txt", "ccd", ".hidden.ccd", "d.ccd.bak"}) {
    write_bytes(dir_ / name, {});
  }
  std::filesystem::create_directory(dir_ / "sub.ccd");
  EXPECT_EQ(list(dir_.path() + "/", "wait:3600000 Enter"),
            (std::vector<std::string>{"Directory of \n" + dir_.path() + "/*.ccd\n",
                                      "  A.CCD      \n", "  b.ccd      \n", "  c.Ccd      \n",
                                      "Press a key to continue\n"}));
}

// Names far longer than eight-plus-three are cut with '~' so that the listing stays in
// the image area: the menu panel keeps every pixel, whatever the names and the path.
TEST_F(Directory, LongNamesStayInsideTheImageArea) {
  const std::string long_name = "a very long file name with spaces in it.ccd";
  write_bytes(dir_ / long_name, {});
  testing::ScriptedStation station("wait:3600000 Enter");
  Station& s = station.station();
  s.settings.image_path = dir_.path() + "/" + std::string(30, 'p') + "/../";
  std::filesystem::create_directory(dir_ / std::string(30, 'p'));
  const int panel_x = s.terminal.panel.panel_home * s.screen.display.char_width;
  std::string panel_before;
  for (int y = 0; y <= s.screen.display.screen_max_y; ++y)
    for (int x = panel_x; x <= s.screen.display.screen_max_x; ++x)
      panel_before.push_back(static_cast<char>(s.screen.gfx.getpixel(x, y)));
  directory_command(s);
  std::string panel_after;
  for (int y = 0; y <= s.screen.display.screen_max_y; ++y)
    for (int x = panel_x; x <= s.screen.display.screen_max_x; ++x)
      panel_after.push_back(static_cast<char>(s.screen.gfx.getpixel(x, y)));
  EXPECT_EQ(panel_after, panel_before);
  const auto lines = station.transcript().texts("console");
  const std::string listed = lines[lines.size() - 2];
  const size_t columns = static_cast<size_t>((s.screen.display.mode256 ? 192 : 495) / 8);
  EXPECT_EQ(listed.substr(0, 2 + columns - 3), "  " + long_name.substr(0, columns - 3));
  EXPECT_EQ(listed[2 + columns - 3], '~');
}

// A file name may hold line breaks and other control characters: each name is still
// one row, the characters shown as '?', and the menus never scroll away.
TEST_F(Directory, ControlCharactersInANameShowAsQuestionMarks) {
  for (int i = 0; i < 12; ++i) write_bytes(dir_ / ("n" + std::to_string(i) + "\n\n\tx.ccd"), {});
  const auto lines = list(dir_.path() + "/", "wait:3600000 Enter");
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[1], "  n0???x.ccd      \n");
  for (size_t i = 1; i + 1 < lines.size(); ++i)
    EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), '\n'), 1) << lines[i];
}

TEST_F(Directory, TwentyNamesGiveTwoPages) {
  for (int i = 0; i < 20; ++i) write_bytes(dir_ / ("f" + std::to_string(100 + i) + ".ccd"), {});
  const auto lines = list(dir_.path() + "/", "wait:3600000 Space wait:3600000 Enter");
  ASSERT_EQ(lines.size(), 23u);
  EXPECT_EQ(lines[1], "  f100.ccd      \n");
  EXPECT_EQ(lines[19], "  f118.ccd      \n");
  EXPECT_EQ(lines[20], "Press any key for more\n");
  EXPECT_EQ(lines[21], "  f119.ccd      \n");
  EXPECT_EQ(lines[22], "Press a key to continue\n");
}

TEST_F(Directory, MissingDirectoryGivesHeadingAndEndOnly) {
  const std::string path = dir_ / "gone\\";
  EXPECT_EQ(list(path, "wait:3600000 Enter"),
            (std::vector<std::string>{"Directory of \n" + path + "*.ccd\n",
                                      "Press a key to continue\n"}));
}

TEST_F(Directory, PortugueseTexts) {
  for (int i = 0; i < 20; ++i) write_bytes(dir_ / ("p" + std::to_string(10 + i) + ".CCD"), {});
  const auto lines = list(dir_.path() + "/", "wait:3600000 Space wait:3600000 Enter", messages_pt);
  ASSERT_EQ(lines.size(), 23u);
  EXPECT_EQ(lines[0], "Arquivos de  \n" + dir_.path() + "/*.ccd\n");
  EXPECT_EQ(lines[20], "Prec. uma tecla       \n");
  EXPECT_EQ(lines[22], "Pre. tecla p/ continuar\n");
}

TEST(DirectoryNames, PrefixWithoutSeparatorMatchesNameStarts) {
  ScratchDirectory dir;
  for (const char* name : {"IMGa.ccd", "imgb.CCD", "other.ccd", "img.txt"})
    write_bytes(dir / name, {});
  EXPECT_EQ(list_packed_images(dir / "img"), (std::vector<std::string>{"IMGa.ccd", "imgb.CCD"}));
  EXPECT_EQ(list_packed_images(dir.path() + "/").size(), 3u);
}

TEST(FileExists, RegularFilesOnly) {
  ScratchDirectory dir;
  write_bytes(dir / "x", {});
  EXPECT_TRUE(file_exists(dir / "x"));
  EXPECT_FALSE(file_exists(dir / "y"));
  EXPECT_FALSE(file_exists(dir.path()));
  EXPECT_FALSE(file_exists(""));
}

// A named pipe with a whole image's bytes waiting in it and a writer kept open, so that
// reading it would not block: it still is no image file.
class FilledPipe {
 public:
  explicit FilledPipe(const std::string& path) : path_(path) {
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
    EXPECT_GE(fd_, 0);
    const std::vector<uint8_t> bytes(packed_image_bytes, 0x11);
    EXPECT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  ~FilledPipe() {
    if (fd_ >= 0) ::close(fd_);
  }
  FilledPipe(const FilledPipe&) = delete;
  FilledPipe& operator=(const FilledPipe&) = delete;

 private:
  std::string path_;
  int fd_ = -1;
};

TEST(FileExists, NamedPipeIsNoFile) {
  ScratchDirectory dir;
  FilledPipe pipe(dir / "pipe.ccd");
  EXPECT_FALSE(file_exists(dir / "pipe.ccd"));
}

TEST_F(FileCommands, LoadFromANamedPipeIsNotFound) {
  FilledPipe pipe(dir_ / "pipe.ccd");
  paint_active_frame(7);
  const Frame before = s().active_frame();
  type_name("pipe.ccd");
  load_image_command(s());
  EXPECT_EQ(alerts(), std::vector<std::string>{"File not found"});
  EXPECT_EQ(s().active_frame(), before);
}

class PortugueseFileCommands : public FileCommands {
  testing::RigOptions options() override {
    testing::RigOptions o;
    o.messages = &messages_pt;
    return o;
  }
};

TEST_F(PortugueseFileCommands, MessagesOfThePortugueseSet) {
  write_bytes(dir_ / "a.ccd", {1});
  type_name("a.ccd");
  rig_->keys({'y'});
  save_image_command(s());  // replaced
  type_name("zz");
  load_image_command(s());
  write_bytes(dir_ / "short", {1});
  type_name("short");
  load_image_command(s());
  EXPECT_EQ(alerts(), (std::vector<std::string>{"Arq. EXISTE!\nContinua? y/n", "Nao encontrado",
                                                "Arquivo curto!"}));
  EXPECT_EQ(messages()[1], "-- Gravar --\na.ccd");
  EXPECT_EQ(messages()[3], "-- Lendo   --\nzz");
}

class StartupLoad : public ::testing::Test {
 protected:
  ScratchDirectory dir_;
  TestRig rig_;
};

TEST_F(StartupLoad, LoadsTheNameAsTypedIntoFrameOne) {
  auto picture = std::make_unique<Frame>();
  picture->fill(1234);
  write_bytes(dir_ / "start.ccd", packed_bytes_of(*picture));
  rig_.start();
  rig_.station().settings.image_path = "/nonexistent/";  // not used by -l
  rig_.station().file_name_buffer = dir_ / "start.ccd";
  load_startup_image(rig_.station());
  EXPECT_EQ(rig_.station().frames[1], *picture);
  EXPECT_TRUE(rig_.transcript().texts("alert").empty());
}

TEST_F(StartupLoad, ShortOrMissingFileLeavesFrameOneZero) {
  write_bytes(dir_ / "short.ccd", std::vector<uint8_t>(100, 0x44));
  rig_.start();
  for (const std::string& name : {dir_ / "short.ccd", dir_ / "missing.ccd"}) {
    rig_.station().file_name_buffer = name;
    load_startup_image(rig_.station());
  }
  for (uint16_t v : rig_.station().frames[1]) ASSERT_EQ(v, 0);
  EXPECT_EQ(rig_.transcript().texts("alert"),
            (std::vector<std::string>{"File too short", "File not found"}));
}

}  // namespace
}  // namespace ccd
