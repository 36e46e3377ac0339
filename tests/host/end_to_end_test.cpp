// Runs the built station programs headless on the virtual clock, as a script or a
// user at a terminal would, and looks at their exit status and the files they write.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/scratch_directory.h"

namespace ccd {
namespace {

using Args = std::vector<std::string>;

struct PngHeader {
  bool valid = false;
  uint32_t width = 0, height = 0;
  int color_type = -1;  // 0 grey, 2 RGB
  bool operator==(const PngHeader&) const = default;
  friend void PrintTo(const PngHeader& h, std::ostream* os) {
    *os << (h.valid ? "PNG " : "not a PNG, ") << h.width << " x " << h.height << ", colour type "
        << h.color_type;
  }
};

uint32_t big_endian(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

PngHeader read_png_header(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  unsigned char bytes[26] = {};
  PngHeader header;
  if (!file.read(reinterpret_cast<char*>(bytes), sizeof bytes)) return header;
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  header.valid = std::equal(signature, signature + 8, bytes) &&
                 std::string(reinterpret_cast<char*>(bytes + 12), 4) == "IHDR";
  header.width = big_endian(bytes + 16);
  header.height = big_endian(bytes + 20);
  header.color_type = bytes[25];
  return header;
}

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

class StationProgram : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return dir_ / name; }
  std::string write(const std::string& name, const std::string& text) {
    return testing::write_text(path(name), text);
  }
  std::string read(const std::string& name) const { return testing::read_text(path(name)); }
  bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

  // Runs a program of the build in the test's directory; returns its exit status.
  int run(const std::string& program, const Args& arguments) {
    return run_in(dir_.path(), program, arguments);
  }
  // The same in another directory.
  int run_in(const std::string& directory, const std::string& program, const Args& arguments) {
    std::string command =
        "cd " + quoted(directory) + " && " + quoted(std::string(CCD_BINARY_DIR) + "/" + program);
    for (const std::string& a : arguments) command += " " + quoted(a);
    command += " >stdout.txt 2>stderr.txt";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int run_headless(const std::string& program, Args arguments) {
    arguments.insert(arguments.begin(), {"--headless", "--clock=virtual"});
    return run(program, arguments);
  }

  testing::ScratchDirectory dir_;
};

TEST_F(StationProgram, ScriptThatEndsLeavesWithStatusZeroAndWritesItsFiles) {
  write("menu.keys", "Down Down wait:2000 Up # then the script ends\n");
  ASSERT_EQ(run_headless("ccdstation",
                         {"--keys=menu.keys", "--screenshot=exit.png", "--transcript=events.txt"}),
            0)
      << read("stderr.txt");
  EXPECT_EQ(read_png_header(path("exit.png")), (PngHeader{true, 320, 200, 2}));
  std::string transcript = read("events.txt");
  EXPECT_NE(transcript.find("message\tPress ALT-X\\n to exit\n"), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("console\tInitializing...\\n\n"), std::string::npos) << transcript;
}

TEST_F(StationProgram, WithoutAScriptTheHeadlessRunEndsAtTheFirstKey) {
  EXPECT_EQ(run_headless("ccdstation", {}), 0) << read("stderr.txt");
  EXPECT_EQ(run_headless("ccdstation_pt", {}), 0) << read("stderr.txt");
}

TEST_F(StationProgram, PortugueseBuildShowsItsOwnHint) {
  ASSERT_EQ(run_headless("ccdstation_pt", {"--transcript=pt.txt"}), 0) << read("stderr.txt");
  std::string transcript = read("pt.txt");
  EXPECT_NE(transcript.find("message\tPrec. ALT-X\\n Abando.\n"), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("console\tInicializando..\\n\n"), std::string::npos) << transcript;
}

TEST_F(StationProgram, SixteenColourModeFromTheAdapterOrOptionE) {
  ASSERT_EQ(run_headless("ccdstation", {"--adapter=ega", "--screenshot=ega.png"}), 0);
  EXPECT_EQ(read_png_header(path("ega.png")), (PngHeader{true, 640, 350, 2}));
  ASSERT_EQ(run_headless("ccdstation", {"-e", "--screenshot=e.png"}), 0);
  EXPECT_EQ(read_png_header(path("e.png")), (PngHeader{true, 640, 350, 2}));
}

TEST_F(StationProgram, ScriptScreenshotsAreTakenDuringTheRun) {
  write("shots.keys", "shot:first.png Down shot:second.png\n");
  ASSERT_EQ(run_headless("ccdstation", {"--keys=shots.keys"}), 0) << read("stderr.txt");
  EXPECT_TRUE(read_png_header(path("first.png")).valid);
  EXPECT_TRUE(read_png_header(path("second.png")).valid);
  // The menu highlight moved between the two.
  EXPECT_NE(read("first.png"), read("second.png"));
}

TEST_F(StationProgram, FrameStoreAndPortTraceAreWritten) {
  ASSERT_EQ(run_headless("ccdstation", {"--frame-store=store.png", "--port-trace=ports.txt"}), 0)
      << read("stderr.txt");
  EXPECT_EQ(read_png_header(path("store.png")), (PngHeader{true, 256, 256, 0}));
  std::istringstream trace(read("ports.txt"));
  std::string line;
  int lines = 0;
  while (std::getline(trace, line)) {
    ++lines;
    EXPECT_TRUE(line.rfind("out 0x", 0) == 0 || line.rfind("in 0x", 0) == 0) << line;
  }
  EXPECT_GT(lines, 0);
}

TEST_F(StationProgram, BaseOptionMovesTheTracedPorts) {
  ASSERT_EQ(run_headless("ccdstation", {"-D", "--port-trace=ports.txt"}), 0) << read("stderr.txt");
  std::istringstream trace(read("ports.txt"));
  std::string direction, port, value;
  int accesses = 0;
  while (trace >> direction >> port >> value) {
    ++accesses;
    unsigned long number = std::stoul(port, nullptr, 16);
    EXPECT_GE(number, 0x330u) << port;
    EXPECT_LE(number, 0x339u) << port;
  }
  EXPECT_GT(accesses, 0);
}

struct BadRun {
  const char* name;
  Args arguments;
  const char* message;  // on stderr
};

class BadInput : public StationProgram, public ::testing::WithParamInterface<BadRun> {};

TEST_P(BadInput, IsRefusedWithStatusTwoAndNothingWritten) {
  write("bad.keys", "Down\n  Dwn\n");
  Args arguments = GetParam().arguments;
  arguments.push_back("--screenshot=never.png");
  EXPECT_EQ(run_headless("ccdstation", arguments), 2);
  EXPECT_NE(read("stderr.txt").find(GetParam().message), std::string::npos) << read("stderr.txt");
  EXPECT_FALSE(exists("never.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, BadInput,
    ::testing::Values(
        BadRun{"unknown_option", {"--colour=red"}, "unknown option --colour"},
        BadRun{"bad_clock", {"--clock=fast"}, "--clock must be real or virtual"},
        BadRun{"missing_script", {"--keys=none.keys"}, "none.keys"},
        BadRun{"malformed_script", {"--keys=bad.keys"}, "line 2: unknown token \"Dwn\""},
        BadRun{"transcript_in_missing_directory", {"--transcript=no/dir/t.txt"}, "no directory"},
        BadRun{"unknown_simulator_setting", {"--sim-nonsense=1"}, "nonsense"},
        BadRun{"startup_name_too_long", {"-l" + std::string(100, 'n')}, "at most 99 characters"}),
    [](const auto& info) { return std::string(info.param.name); });

struct WordedRun {
  const char* name;
  Args arguments;
  const char* english;  // the whole message after the program's name
  const char* portuguese;
};

class Refusal : public StationProgram, public ::testing::WithParamInterface<WordedRun> {};

// Each program refuses in its own language and under its own name.
TEST_P(Refusal, IsWordedInTheProgramsLanguageUnderItsName) {
  write("bad.keys", "Down\n  Dwn\n");
  write("shot.keys", "Down shot:gone/s.png\n");
  const WordedRun& c = GetParam();
  for (const auto& [program, message] :
       {std::pair{"ccdstation", c.english}, std::pair{"ccdstation_pt", c.portuguese}}) {
    EXPECT_EQ(run_headless(program, c.arguments), 2) << program;
    EXPECT_EQ(read("stderr.txt"), std::string(program) + ": " + message + "\n");
    EXPECT_EQ(read("stdout.txt"), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Refusal,
    ::testing::Values(
        WordedRun{"unknown_option",
                  {"--colour=red"},
                  "unknown option --colour (try --help)",
                  "opcao desconhecida --colour (veja --help)"},
        WordedRun{"bad_clock",
                  {"--clock=fast"},
                  "--clock must be real or virtual, not \"fast\"",
                  "--clock deve ser real ou virtual, nao \"fast\""},
        WordedRun{"malformed_script",
                  {"--keys=bad.keys"},
                  "key script bad.keys: line 2: unknown token \"Dwn\"",
                  "roteiro de teclas bad.keys: linha 2: simbolo desconhecido \"Dwn\""},
        WordedRun{"script_screenshot_in_missing_directory",
                  {"--keys=shot.keys"},
                  "script screenshot gone/s.png: no directory gone",
                  "captura de tela do roteiro gone/s.png: nao existe o diretorio gone"},
        WordedRun{"simulator_setting",
                  {"--sim-seed=1.5"},
                  "--sim-seed: \"1.5\" is not a whole number from 0 to 4294967295",
                  "--sim-seed: \"1.5\" nao e um numero inteiro de 0 a 4294967295"},
        WordedRun{"startup_name_too_long",
                  {"-l" + std::string(100, 'n')},
                  "-l takes a file name of at most 99 characters; this one has 100",
                  "-l aceita um nome de arquivo de no maximo 99 caracteres; este tem 100"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StationProgram, PortugueseHelpAndVersion) {
  EXPECT_EQ(run("ccdstation_pt", {"--help"}), 0);
  const std::string help = read("stdout.txt");
  EXPECT_EQ(help.rfind("Uso: ccdstation_pt [opcoes da estacao] [opcoes do hospedeiro]\n", 0), 0u)
      << help;
  EXPECT_NE(help.find("  --headless               sem janela; as teclas vem de --keys, depois "
                      "Alt-X\n"),
            std::string::npos);
  EXPECT_NE(help.find("eletrons por contagem do conversor (12)\n"), std::string::npos);
  EXPECT_EQ(run("ccdstation_pt", {"--version"}), 0);
  EXPECT_EQ(read("stdout.txt"), std::string("ccdstation_pt ") + CCD_VERSION + "\n");
}

// The window host on SDL's invisible display, asked for by name: the script's keys go
// through the window's keyboard and Alt-X ends the run.
TEST_F(StationProgram, WindowHostRunsAScriptToAltX) {
  write("window.keys", "Down wait:200 Up Alt-X\n");
  // The plain software renderer: the GL drivers behind the invisible display keep
  // memory to the end, which a leak-checking build would report as the station's.
  const std::vector<std::pair<const char*, const char*>> environment{
      {"SDL_VIDEODRIVER", "offscreen"},
      {"SDL_AUDIODRIVER", "dummy"},
      {"SDL_RENDER_DRIVER", "software"},
      {"SDL_FRAMEBUFFER_ACCELERATION", "0"}};
  for (const auto& [name, value] : environment) ::setenv(name, value, 1);
  int status = run("ccdstation", {"--clock=virtual", "--keys=window.keys", "--screenshot=w.png",
                                  "--transcript=w.txt"});
  for (const auto& [name, value] : environment) ::unsetenv(name);
  ASSERT_EQ(status, 0) << read("stderr.txt");
  EXPECT_TRUE(read_png_header(path("w.png")).valid);
  EXPECT_NE(read("w.txt").find("message\tPress ALT-X\\n to exit"), std::string::npos);
}

TEST_F(StationProgram, WindowHostWithoutADisplayNamesHeadless) {
  const char* display = std::getenv("DISPLAY");
  std::string saved = display ? display : "";
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  std::vector<std::pair<int, std::string>> results;
  for (const char* program : {"ccdstation", "ccdstation_pt"}) {
    const int status = run(program, {"--clock=virtual"});
    results.emplace_back(status, read("stderr.txt"));
  }
  if (display) ::setenv("DISPLAY", saved.c_str(), 1);
  if (results[0].first == 0) GTEST_SKIP() << "built without the window host";
  const auto& [english_status, english] = results[0];
  const auto& [portuguese_status, portuguese] = results[1];
  EXPECT_EQ(english_status, 2);
  // SDL may say something of its own first.
  EXPECT_NE(english.find("ccdstation: cannot open a window ("), std::string::npos) << english;
  EXPECT_NE(english.find("); use --headless to run without one\n"), std::string::npos) << english;
  EXPECT_EQ(portuguese_status, 2);
  EXPECT_NE(portuguese.find("ccdstation_pt: nao foi possivel abrir uma janela ("),
            std::string::npos)
      << portuguese;
  EXPECT_NE(portuguese.find("); use --headless para rodar sem janela\n"), std::string::npos)
      << portuguese;
}

// A session on the virtual clock: bias, dark and a corrected exposure, a screenshot, the
// picture saved, the directory listed with keys typed ahead that it discards, a line
// scan (whose message a key typed ahead skips, a key typed later does not), and a focus
// loop that a key ends between two of its passes; then the script ends.
constexpr const char* recorded_session_keys =
    "Down Enter Enter Down Down Down Down Enter \"1\" Enter Up Enter Esc\n"
    "Down Enter Down Enter \"1\" Enter Down Enter Enter Up Up Enter Esc\n"
    "shot:exposed.png\n"
    "Down Down Down Enter Enter \"m.ccd\" Enter\n"
    "Down Down Enter \"zz\" wait:500 Enter   # Directory; zz is discarded\n"
    "wait:100 Esc Up Enter Down Enter Up wait:100 Up wait:250 Left Enter Esc   # X line scan\n"
    "Esc Up Up Enter Down Down Down Down Enter wait:1234.5 Space wait:10 Esc   # focus\n";

// What a session leaves: every file it writes.
const std::vector<std::string> session_files{"exit.png",  "exposed.png", "events.txt", "store.png",
                                             "ports.txt", "m.ccd",       "m.ccd.hdr"};

TEST_F(StationProgram, RecordedRunReplaysToTheSameScreensTranscriptAndFiles) {
  const Args outputs{"--screenshot=exit.png", "--transcript=events.txt", "--frame-store=store.png",
                     "--port-trace=ports.txt"};
  auto session = [&](const std::string& name, const std::string& keys, Args more) {
    std::filesystem::create_directory(path(name));
    more.insert(more.begin(), outputs.begin(), outputs.end());
    more.insert(more.begin(), {"--headless", "--clock=virtual", "--keys=" + keys});
    EXPECT_EQ(run_in(path(name), "ccdstation", more), 0) << read(name + "/stderr.txt");
  };
  write("session.keys", recorded_session_keys);
  session("plain", path("session.keys"), {});
  session("recorded", path("session.keys"), {"--record=" + path("recording.keys")});
  session("replayed", path("recording.keys"), {"--record=" + path("again.keys")});
  for (const std::string& file : session_files) {
    ASSERT_TRUE(exists("plain/" + file)) << file;
    EXPECT_EQ(read("recorded/" + file), read("plain/" + file)) << file << " changed by --record";
    EXPECT_EQ(read("replayed/" + file), read("plain/" + file)) << file << " not replayed";
  }
  const std::string recording = read("recording.keys");
  EXPECT_NE(recording.find("\"zz\""), std::string::npos) << recording;
  EXPECT_EQ(recording.substr(recording.size() - 6), "Alt-X\n") << recording;
  // The replay's own recording is the same but for the date in its header.
  const std::string again = read("again.keys");
  EXPECT_EQ(again.substr(again.find('\n')), recording.substr(recording.find('\n')));
}

// The header is the command that replays the recording, with the date it was made.
TEST_F(StationProgram, RecordingHeaderNamesTheReplayCommand) {
  write("two.keys", "Down Up");
  ASSERT_EQ(run("ccdstation",
                {"--headless", "--clock=virtual", "-e", "--keys=two.keys", "--record=s.keys"}),
            0)
      << read("stderr.txt");
  const std::string text = read("s.keys");
  const std::string header = "# ccdstation --headless --clock=virtual -e --keys=s.keys (recorded ";
  ASSERT_EQ(text.rfind(header, 0), 0u) << text;
  const std::string date = text.substr(header.size(), 20);
  EXPECT_EQ(date.size(), 20u);
  EXPECT_EQ(date[4], '-');
  EXPECT_EQ(date[10], 'T');
  EXPECT_EQ(date[19], 'Z');
  EXPECT_EQ(text.substr(header.size() + 20), ")\nDown Up Alt-X\n");
}

// A write past the file size limit (ulimit -f) is a failed write, as on a full disk:
// each program says so and ends normally, and no output is left.
struct SizeLimitCase {
  const char* name;
  std::string program;
  Args arguments;
  int status;
  const char* output;
  const char* said;  // in the transcript or on standard output
  friend void PrintTo(const SizeLimitCase& c, std::ostream* os) { *os << c.name; }
};

class SizeLimit : public StationProgram, public ::testing::WithParamInterface<SizeLimitCase> {};

TEST_P(SizeLimit, FailsTheWriteAndTheProgramSaysSo) {
  const SizeLimitCase& c = GetParam();
  write("save.keys", "Down Down Down Down Down Enter Enter \"a.ccd\" Enter wait:10 Space Esc\n");
  write("in.ccd", std::string(47520, '\x11'));
  std::string command = "cd " + quoted(dir_.path()) + " && ulimit -f 40 && " +
                        quoted(std::string(CCD_BINARY_DIR) + "/" + c.program);
  for (const std::string& a : c.arguments) command += " " + quoted(a);
  command += " >stdout.txt 2>stderr.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), c.status) << read("stderr.txt");
  EXPECT_FALSE(exists(c.output));
  const std::string said = exists("events.txt") ? read("events.txt") : read("stdout.txt");
  EXPECT_NE(said.find(c.said), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, SizeLimit,
    ::testing::Values(SizeLimitCase{"station_save",
                                    "ccdstation",
                                    {"--headless", "--clock=virtual", "--keys=save.keys",
                                     "--transcript=events.txt"},
                                    0,
                                    "a.ccd",
                                    "alert\tDisk Full!\n"},
                      SizeLimitCase{"unpackraw",
                                    "unpackraw",
                                    {"in.ccd", "out.fits"},
                                    1,
                                    "out.fits",
                                    "Nao foi possivel gravar o arquivo de saida"}),
    [](const ::testing::TestParamInfo<SizeLimitCase>& info) { return info.param.name; });

// Programs started as a service manager or a pipeline may start them: with a standard
// descriptor closed, or writing to a pipe whose reader has gone. A file opened later
// never receives what is printed on a closed descriptor, and a write to the pipe fails
// as on a full disk, without the signal ending the program.
struct StandardStreamCase {
  const char* name;
  std::string program;
  Args arguments;
  const char* redirection;  // of the program's descriptors; fd 4 is a pipe with no reader
  int status;
  const char* output;  // a file the run leaves
  int output_lines;    // its number of lines, when it is checked (-1: not)
  friend void PrintTo(const StandardStreamCase& c, std::ostream* os) { *os << c.name; }
};

class StandardStreams : public StationProgram,
                        public ::testing::WithParamInterface<StandardStreamCase> {};

TEST_P(StandardStreams, NoFileGetsMessagesAndNoWriteEndsTheProgram) {
  const StandardStreamCase& c = GetParam();
  // Values of many levels, so that levelspan has a span to rescale.
  std::string packed(47520, '\0');
  for (size_t i = 0; i < packed.size(); ++i) packed[i] = static_cast<char>(i * 7);
  write("in.ccd", packed);
  write("in.ccd.hdr", "not a card\n");  // unpackraw warns on standard output
  std::filesystem::create_symlink("/dev/full", path("full.png"));
  const std::string bin = std::string(CCD_BINARY_DIR) + "/";
  // fd 4 writes to a named pipe whose only reader, fd 3, is closed before the run.
  std::string command =
      "cd " + quoted(dir_.path()) + " && " + quoted(bin + "unpackraw") +
      " in.ccd in.fits >/dev/null && mkfifo gone && exec 3<>gone 4>gone 3<&- && " +
      quoted(bin + c.program);
  for (const std::string& a : c.arguments) command += " " + quoted(a);
  command += std::string(" ") + c.redirection;
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), c.status);
  ASSERT_TRUE(exists(c.output));
  if (c.output_lines < 0) return;
  const std::string text = read(c.output);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.output_lines) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, StandardStreams,
    ::testing::Values(
        // The screenshot fails at the end; its message must not land in the guide log
        // (its header line only), which would take the number of the closed descriptor.
        StandardStreamCase{
            "station_stderr_closed",
            "ccdstation",
            {"--headless", "--clock=virtual", "--guide-log=g.csv", "--screenshot=full.png"},
            "2>&-",
            1,
            "g.csv",
            1},
        StandardStreamCase{"station_stdout_and_stderr_closed",
                           "ccdstation",
                           {"--headless", "--clock=virtual", "--transcript=t.txt",
                            "--guide-log=g.csv", "--screenshot=full.png"},
                           ">&- 2>&-",
                           1,
                           "g.csv",
                           1},
        // The screenshot's message goes to a standard error whose reader has gone.
        StandardStreamCase{
            "station_stderr_reader_gone",
            "ccdstation",
            {"--headless", "--clock=virtual", "--guide-log=g.csv", "--screenshot=full.png"},
            "2>&4",
            1,
            "g.csv",
            1},
        StandardStreamCase{"levelspan_reader_gone",
                           "levelspan",
                           {"in.fits", "out.fits"},
                           ">&4",
                           0,
                           "out.fits",
                           -1},
        StandardStreamCase{"unpackraw_reader_gone",
                           "unpackraw",
                           {"in.ccd", "out.fits"},
                           ">&4",
                           0,
                           "out.fits",
                           -1}),
    [](const ::testing::TestParamInfo<StandardStreamCase>& info) { return info.param.name; });

TEST_F(StationProgram, HelpAndVersion) {
  EXPECT_EQ(run("ccdstation", {"--help"}), 0);
  EXPECT_NE(read("stdout.txt").find("--headless"), std::string::npos);
  EXPECT_EQ(run("ccdstation", {"--version"}), 0);
  EXPECT_EQ(read("stdout.txt"), std::string("ccdstation ") + CCD_VERSION + "\n");
  // An answer that cannot be written is not a success.
  for (const char* option : {"--help", "--version"}) {
    const std::string command =
        quoted(std::string(CCD_BINARY_DIR) + "/ccdstation") + " " + option + " >/dev/full";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << option;
    EXPECT_EQ(WEXITSTATUS(status), 1) << option;
  }
}

}  // namespace
}  // namespace ccd
