#include "host/host_session.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "host/headless_host.h"
#include "support/fake_keyboard.h"
#include "support/file_size_limit.h"
#include "support/nonregular_files.h"
#include "support/scratch_directory.h"

namespace ccd {
namespace {

class Session : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return dir_ / name; }
  std::string read(const std::string& name) const { return testing::read_text(path(name)); }

  testing::ScratchDirectory dir_;
  HostOptions options_;
  VirtualClock clock_;
  Graphics graphics_;
};

TEST_F(Session, PortTraceAppearsWholeAtTheEnd) {
  options_.port_trace_path = path("ports.txt");
  HostSession session(options_);
  std::string error;
  ASSERT_EQ(session.open(clock_, error), SessionOpen::opened) << error;
  session.bus().out(0x121, 0x5A);
  session.bus().in(0x120);
  EXPECT_FALSE(std::filesystem::exists(path("ports.txt")));
  EXPECT_EQ(session.finish(0, graphics_), 0);
  std::string trace = read("ports.txt");
  EXPECT_EQ(trace.rfind("out 0x121 0x5A\nin 0x120 0x", 0), 0u) << trace;
}

TEST_F(Session, StationStatusGoesThrough) {
  HostSession session(options_);
  std::string error;
  ASSERT_EQ(session.open(clock_, error), SessionOpen::opened) << error;
  EXPECT_EQ(session.finish(3, graphics_), 3);
}

// A file that cannot be written at the end is not reported as a clean run.
TEST_F(Session, UnwrittenExitFileMakesTheRunFail) {
  options_.screenshot_path = path("gone/exit.png");
  HostSession session(options_);
  std::string error;
  ASSERT_EQ(session.open(clock_, error), SessionOpen::opened) << error;
  EXPECT_EQ(session.finish(0, graphics_), exit_output_failed);
}

TEST_F(Session, FailedScriptScreenshotMakesTheRunFail) {
  HostSession session(options_);
  std::string error;
  ASSERT_EQ(session.open(clock_, error), SessionOpen::opened) << error;
  session.take_screenshot(graphics_, path("gone/shot.png"));
  EXPECT_EQ(session.finish(0, graphics_), exit_output_failed);
}

// A screenshot never replaces a file marked read-only, and one written through a link
// replaces the file it points at, so the link stays a link.
TEST_F(Session, ScreenshotKeepsAReadOnlyFile) {
  testing::write_text(path("kept.png"), "the old picture");
  std::filesystem::permissions(path("kept.png"), std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::group_read |
                                                     std::filesystem::perms::others_read);
  HostSession session(options_);
  std::string error;
  ASSERT_EQ(session.open(clock_, error), SessionOpen::opened) << error;
  session.take_screenshot(graphics_, path("kept.png"));
  EXPECT_EQ(session.finish(0, graphics_), exit_output_failed);
  EXPECT_EQ(read("kept.png"), "the old picture");
}

TEST_F(Session, ScreenshotThroughALinkKeepsTheLink) {
  testing::write_text(path("real.png"), "old");
  std::filesystem::create_symlink("real.png", path("link.png"));
  HostSession session(options_);
  std::string error;
  ASSERT_EQ(session.open(clock_, error), SessionOpen::opened) << error;
  session.take_screenshot(graphics_, path("link.png"));
  EXPECT_EQ(session.finish(0, graphics_), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(path("link.png")));
  EXPECT_EQ(read("real.png").rfind("\x89PNG", 0), 0u);
}

TEST_F(Session, TranscriptThatCannotBeCreatedStopsTheStart) {
  options_.transcript_path = path("gone/t.txt");
  HostSession session(options_);
  std::string error;
  EXPECT_EQ(session.open(clock_, error), SessionOpen::failed);
  EXPECT_NE(error.find("gone/t.txt"), std::string::npos) << error;
}

// A start that fails on a file replaced at the end leaves the files written in place
// (the guide log, the key recording) as they were.
TEST_F(Session, FailedStartLeavesTheLogAndTheRecordingAsTheyWere) {
  testing::write_text(path("guide.csv"), "last night's guiding\n");
  testing::write_text(path("session.keys"), "Down Enter\n");
  options_.guide_log_path = path("guide.csv");
  options_.record_path = path("session.keys");
  options_.port_trace_path = path("gone/ports.txt");
  HostSession session(options_);
  std::string error;
  EXPECT_EQ(session.open(clock_, error), SessionOpen::failed);
  EXPECT_EQ(read("guide.csv"), "last night's guiding\n");
  EXPECT_EQ(read("session.keys"), "Down Enter\n");
}

struct UncreatedFile {
  const char* name;
  std::string HostOptions::*path;
  const char* english;  // the message up to the file's name
  const char* portuguese;
};

class FilesNotCreated : public Session, public ::testing::WithParamInterface<UncreatedFile> {};

TEST_P(FilesNotCreated, AreNamedInTheProgramsLanguage) {
  const UncreatedFile& c = GetParam();
  options_.*c.path = path("gone/file");
  for (const auto& [messages, expected] :
       {std::pair{&messages_en, c.english}, std::pair{&messages_pt, c.portuguese}}) {
    options_.messages = messages;
    HostSession session(options_);
    std::string error;
    EXPECT_EQ(session.open(clock_, error), SessionOpen::failed);
    EXPECT_EQ(error, expected + path("gone/file"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, FilesNotCreated,
    ::testing::Values(
        UncreatedFile{"transcript", &HostOptions::transcript_path, "cannot create transcript ",
                      "nao foi possivel criar o arquivo de transcricao "},
        UncreatedFile{"guide_log", &HostOptions::guide_log_path, "cannot create guide log ",
                      "nao foi possivel criar o arquivo de registro de guiagem "},
        UncreatedFile{"port_trace", &HostOptions::port_trace_path, "cannot create port trace ",
                      "nao foi possivel criar o arquivo de registro das portas "}),
    [](const auto& info) { return std::string(info.param.name); });

// A second station given the log or the recording that a first one is writing (two
// terminals on one folder) stops at its start with the reason, in its language, and
// the first one's file keeps what it holds.
struct SharedFile {
  const char* name;
  std::string HostOptions::*path;
  std::string HostOptions::*other;  // the other file written in place
  const char* english;
  const char* portuguese;
};

class FileInUse : public Session, public ::testing::WithParamInterface<SharedFile> {
 protected:
  // A first station that writes the shared file as it goes, and so holds it.
  void open_first_station() {
    options_.*GetParam().path = path("shared");
    options_.record_command = "ccdstation";
    first_ = std::make_unique<HostSession>(options_);
    std::string error;
    ASSERT_EQ(first_->open(clock_, error), SessionOpen::opened) << error;
  }

  std::unique_ptr<HostSession> first_;
};

TEST_P(FileInUse, StopsTheSecondStationAndKeepsTheFirstsFile) {
  const SharedFile& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(open_first_station());
  std::string error;
  const std::string written = read("shared");
  ASSERT_FALSE(written.empty());
  for (const auto& [messages, expected] :
       {std::pair{&messages_en, c.english}, std::pair{&messages_pt, c.portuguese}}) {
    options_.messages = messages;
    HostSession second(options_);
    EXPECT_EQ(second.open(clock_, error), SessionOpen::failed);
    std::string said = expected;
    said.replace(said.find("{path}"), 6, path("shared"));
    EXPECT_EQ(error, said);
    EXPECT_EQ(read("shared"), written);
  }
}

// The second station's other file, which no one is writing, is not emptied by the start
// that the file in use stops.
TEST_P(FileInUse, LeavesTheSecondStationsOtherFileAsItWas) {
  ASSERT_NO_FATAL_FAILURE(open_first_station());
  testing::write_text(path("kept"), "last night's rows\n");
  options_.*GetParam().other = path("kept");
  HostSession second(options_);
  std::string error;
  EXPECT_EQ(second.open(clock_, error), SessionOpen::failed);
  EXPECT_NE(error.find("in use"), std::string::npos) << error;
  EXPECT_EQ(read("kept"), "last night's rows\n");
}

// One file given as both the guide log and the key recording would be written by both;
// the start stops and the file keeps what it held.
TEST_F(Session, OneFileForTheLogAndTheRecordingStopsTheStartAndIsKept) {
  testing::write_text(path("both"), "last night's rows\n");
  options_.guide_log_path = path("both");
  options_.record_path = path("both");
  HostSession session(options_);
  std::string error;
  EXPECT_EQ(session.open(clock_, error), SessionOpen::failed);
  EXPECT_NE(error.find("in use"), std::string::npos) << error;
  EXPECT_EQ(read("both"), "last night's rows\n");
  // A device takes both, as it takes anything appended to it.
  options_.guide_log_path = "/dev/null";
  options_.record_path = "/dev/null";
  HostSession to_nothing(options_);
  EXPECT_EQ(to_nothing.open(clock_, error), SessionOpen::opened) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileInUse,
    ::testing::Values(
        SharedFile{
            "guide_log", &HostOptions::guide_log_path, &HostOptions::record_path,
            "guide log {path} is in use: another program or option is writing it",
            "o arquivo de registro de guiagem {path} esta em uso: outro programa ou opcao o grava"},
        SharedFile{
            "record", &HostOptions::record_path, &HostOptions::guide_log_path,
            "key recording {path} is in use: another program or option is writing it",
            "o arquivo de gravacao de teclas {path} esta em uso: outro programa ou opcao o grava"}),
    [](const auto& info) { return std::string(info.param.name); });

// What fails at the end is said on stderr under the program's name, in its language.
TEST_F(Session, UnwrittenFilesAreReportedInTheProgramsLanguage) {
  options_.messages = &messages_pt;
  options_.screenshot_path = path("gone/exit.png");
  HostSession session(options_);
  std::string error;
  ASSERT_EQ(session.open(clock_, error), SessionOpen::opened) << error;
  ::testing::internal::CaptureStderr();
  const int status = session.finish(0, graphics_);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, exit_output_failed);
  EXPECT_EQ(said.rfind("ccdstation_pt: falha ao gravar captura de tela: ", 0), 0u) << said;
  EXPECT_NE(said.find(path("gone/exit.png")), std::string::npos) << said;
}

// A transcript line the disk would not take is not reported as a clean run.
TEST_F(Session, TranscriptOnAFullDiskMakesTheRunFail) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  options_.transcript_path = "/dev/full";
  HostSession session(options_);
  std::string error;
  ASSERT_EQ(session.open(clock_, error), SessionOpen::opened) << error;
  session.transcript().record("message", "Ready");
  EXPECT_EQ(session.finish(0, graphics_), exit_output_failed);
}

TEST_F(Session, KeysAreNotRecordedWithoutRecord) {
  HostSession session(options_);
  std::string error;
  ASSERT_EQ(session.open(clock_, error), SessionOpen::opened) << error;
  testing::FakeKeyboard keyboard(clock_, testing::OutOfKeys::alt_x_waiting,
                                 testing::AlertWait::returns);
  EXPECT_EQ(&session.keyboard(keyboard, clock_), &keyboard);
}

// The keys read and the script's shots go into the recording; the exit screenshot,
// which a replay takes by its own option, does not.
TEST_F(Session, RecordingHoldsTheKeysReadAndTheScriptsShots) {
  options_.record_path = path("s.keys");
  options_.record_command = "ccdstation --keys=s.keys";
  options_.screenshot_path = path("exit.png");
  HostSession session(options_);
  std::string error;
  ASSERT_EQ(session.open(clock_, error), SessionOpen::opened) << error;
  testing::FakeKeyboard keyboard(clock_, testing::OutOfKeys::alt_x_waiting,
                                 testing::AlertWait::returns);
  keyboard.push(key::enter);
  Keyboard& keys = session.keyboard(keyboard, clock_);
  session.take_screenshot(graphics_, path("a.png"));
  EXPECT_EQ(keys.read_key(), key::enter);
  EXPECT_EQ(keys.read_key(), key::alt_x);
  EXPECT_EQ(session.finish(0, graphics_), 0);
  const std::string text = read("s.keys");
  EXPECT_EQ(text.rfind("# ccdstation --keys=s.keys (recorded 2", 0), 0u) << text;
  EXPECT_NE(text.find("\nshot:" + path("a.png") + " Enter Alt-X\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("exit.png"), std::string::npos) << text;
}

TEST_F(Session, RecordingThatCannotBeCreatedStopsTheStart) {
  options_.record_path = path("gone/s.keys");
  HostSession session(options_);
  std::string error;
  EXPECT_EQ(session.open(clock_, error), SessionOpen::failed);
  EXPECT_NE(error.find("cannot create key recording"), std::string::npos) << error;
}

TEST_F(Session, RecordingOnAFullDiskMakesTheRunFail) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  options_.record_path = "/dev/full";
  HostSession session(options_);
  std::string error;
  ASSERT_EQ(session.open(clock_, error), SessionOpen::opened) << error;
  testing::FakeKeyboard keyboard(clock_, testing::OutOfKeys::alt_x_waiting,
                                 testing::AlertWait::returns);
  session.keyboard(keyboard, clock_).read_key();
  EXPECT_EQ(session.finish(0, graphics_), exit_output_failed);
}

TEST_F(Session, FrameStoreIsTheSimulatedBoardsStore) {
  options_.frame_store_path = path("store.png");
  HostSession session(options_);
  std::string error;
  ASSERT_EQ(session.open(clock_, error), SessionOpen::opened) << error;
  ASSERT_NE(session.sim(), nullptr);
  EXPECT_EQ(session.finish(0, graphics_), 0);
  EXPECT_TRUE(std::filesystem::exists(path("store.png")));
}

// Every file the host writes at exit goes straight to a device or pipe it is given,
// which stays what it is (it would become a regular file if it were replaced).
struct ExitFile {
  const char* name;
  std::string HostOptions::*path;
};

class ExitFileOnADevice : public Session, public ::testing::WithParamInterface<ExitFile> {};

TEST_P(ExitFileOnADevice, IsWrittenThroughAndStaysADevice) {
  if (!testing::make_null_device(path("node"))) GTEST_SKIP() << "device nodes need root";
  std::filesystem::create_symlink("node", path("link"));
  options_.*GetParam().path = path("link");
  HostSession session(options_);
  std::string error;
  ASSERT_EQ(session.open(clock_, error), SessionOpen::opened) << error;
  session.bus().out(0x121, 0x5A);
  session.transcript().record("message", "Ready");
  EXPECT_EQ(session.finish(0, graphics_), 0);
  EXPECT_EQ(testing::type_of(path("node")), S_IFCHR);
  EXPECT_EQ(testing::type_of(path("link")), S_IFLNK);
  EXPECT_EQ(dir_.names(), (std::vector<std::string>{"link", "node"}));
}

INSTANTIATE_TEST_SUITE_P(Files, ExitFileOnADevice,
                         ::testing::Values(ExitFile{"port_trace", &HostOptions::port_trace_path},
                                           ExitFile{"transcript", &HostOptions::transcript_path},
                                           ExitFile{"screenshot", &HostOptions::screenshot_path},
                                           ExitFile{"frame_store", &HostOptions::frame_store_path}),
                         [](const auto& info) { return std::string(info.param.name); });

// Into a pipe the transcript is written through; the pipe stays a pipe.
TEST_F(Session, TranscriptIntoAPipeIsWrittenThrough) {
  ASSERT_TRUE(testing::make_named_pipe(path("pipe")));
  testing::PipeReader reader(path("pipe"));
  options_.transcript_path = path("pipe");
  HostSession session(options_);
  std::string error;
  ASSERT_EQ(session.open(clock_, error), SessionOpen::opened) << error;
  session.transcript().record("message", "Ready");
  session.transcript().record("beep", "done");
  EXPECT_EQ(session.finish(0, graphics_), 0);
  EXPECT_EQ(reader.finish(), "message\tReady\nbeep\tdone\n");
  EXPECT_EQ(testing::type_of(path("pipe")), S_IFIFO);
}

// A transcript file is replaced whole at the end, as the other exit files are: a run
// that never ends cleanly leaves the old one.
TEST_F(Session, TranscriptFileIsReplacedWholeAtTheEnd) {
  testing::write_text(path("t.txt"), "the last run's\n");
  options_.transcript_path = path("t.txt");
  {
    HostSession session(options_);
    std::string error;
    ASSERT_EQ(session.open(clock_, error), SessionOpen::opened) << error;
    session.transcript().record("message", "Ready");
    EXPECT_EQ(read("t.txt"), "the last run's\n");
  }
  EXPECT_EQ(read("t.txt"), "the last run's\n");
  HostSession session(options_);
  std::string error;
  ASSERT_EQ(session.open(clock_, error), SessionOpen::opened) << error;
  session.transcript().record("message", "Ready");
  // The file holds the events; memory does not, however long the run.
  EXPECT_TRUE(session.transcript().events().empty());
  EXPECT_EQ(session.finish(0, graphics_), 0);
  EXPECT_EQ(read("t.txt"), "message\tReady\n");
  EXPECT_EQ(dir_.names(), std::vector<std::string>{"t.txt"});
}

// A transcript that lost a line to a full disk is reported and does not take the place
// of the last run's file.
TEST_F(Session, TranscriptThatLostALineKeepsTheOldFile) {
  testing::write_text(path("t.txt"), "the last run's\n");
  options_.transcript_path = path("t.txt");
  HostSession session(options_);
  std::string error;
  ASSERT_EQ(session.open(clock_, error), SessionOpen::opened) << error;
  {
    testing::FileSizeLimit limit(4);  // the stream's buffer is flushed at each line
    session.transcript().record("message", "Ready");
  }
  session.transcript().record("message", "Ready again");
  EXPECT_EQ(session.finish(0, graphics_), exit_output_failed);
  EXPECT_EQ(read("t.txt"), "the last run's\n");
  EXPECT_EQ(dir_.names(), std::vector<std::string>{"t.txt"});
}

struct PortMessage {
  const char* name;
  PortAccess access;
  int error_number;
  const char* english;  // each message must contain this, and the Portuguese one that
  const char* portuguese;
  bool names_the_reason;
  friend void PrintTo(const PortMessage& c, std::ostream* os) { *os << c.name; }
};

class BoardPortMessages : public ::testing::TestWithParam<PortMessage> {};

// Each refusal in the program's language: "needs root" told apart from "this kernel
// gives no port access", the base and the system's reason filled in.
TEST_P(BoardPortMessages, SayWhyInEitherLanguage) {
  const PortMessage& c = GetParam();
  PortOpening opening;
  opening.access = c.access;
  opening.error_number = c.error_number;
  const std::string english = board_port_message(messages_en.board_port, opening, 0x320);
  const std::string portuguese = board_port_message(messages_pt.board_port, opening, 0x320);
  EXPECT_NE(english.find(c.english), std::string::npos) << english;
  EXPECT_NE(portuguese.find(c.portuguese), std::string::npos) << portuguese;
  for (const std::string& text : {english, portuguese}) {
    EXPECT_EQ(text.find('{'), std::string::npos) << text;
    if (c.names_the_reason) {
      EXPECT_NE(text.find(std::strerror(c.error_number)), std::string::npos) << text;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, BoardPortMessages,
    ::testing::Values(PortMessage{"bad_base", PortAccess::bad_base, 0,
                                  "0x120, 0x130, 0x320 or 0x330", "0x120, 0x130, 0x320 ou 0x330",
                                  false},
                      PortMessage{"unsupported_machine", PortAccess::unsupported_machine, 0,
                                  "Linux on x86", "Linux em x86", false},
                      PortMessage{"needs_root", PortAccess::needs_root, EPERM,
                                  "at 0x320: direct port access needs root",
                                  "em 0x320: o acesso direto as portas exige root", false},
                      PortMessage{"withheld_from_root", PortAccess::withheld_from_root, EPERM,
                                  "refused even to root", "recusado ate ao root", true},
                      PortMessage{"no_kernel_access", PortAccess::no_kernel_access, ENOSYS,
                                  "at 0x320: this kernel gives no port access",
                                  "em 0x320: este kernel nao da acesso as portas", true},
                      PortMessage{"no_unprivileged_user", PortAccess::no_unprivileged_user, 0,
                                  "cannot give up root", "deixar de ser root", false},
                      PortMessage{"drop_refused", PortAccess::drop_refused, EPERM,
                                  "cannot give up root privileges",
                                  "abandonar os privilegios de root", true},
                      PortMessage{"root_regained", PortAccess::root_regained, 0,
                                  "could be had back", "podiam ser recuperados", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The session says it in the language the program gave it.
TEST_F(Session, RefusedPortsAreReportedInTheProgramsLanguage) {
  options_.board = BoardKind::ports;
  options_.board_base = 0x123;
  options_.messages = &messages_pt;
  HostSession session(options_);
  std::string error;
  EXPECT_EQ(session.open(clock_, error), SessionOpen::failed);
  EXPECT_EQ(error, messages_pt.board_port.bad_base);
}

// The headless host hands the runner a platform whose keyboard plays the script and
// whose clock is the virtual one asked for.
TEST_F(Session, HeadlessHostPlaysTheScriptOnTheVirtualClock) {
  options_.headless = true;
  options_.clock = ClockKind::virtual_time;
  ScriptError error;
  ASSERT_EQ(parse_key_script("Enter wait:1500 Esc", options_.key_script, error),
            ScriptLoad::loaded);
  std::vector<int> keys;
  uint64_t end_ms = 0;
  int status = run_headless(options_, [&](Platform& platform, PortBus&) {
    for (int i = 0; i < 3; ++i) keys.push_back(platform.keyboard.read_key());
    end_ms = platform.clock.now_ms();
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(keys, (std::vector<int>{13, 27, 301}));
  EXPECT_EQ(end_ms, 1500u);
}

}  // namespace
}  // namespace ccd
