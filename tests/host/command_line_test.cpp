#include "host/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/scratch_directory.h"

namespace ccd {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, DefaultsWithoutArguments) {
  CommandLine line = parse_command_line({});
  EXPECT_EQ(line.action, CommandAction::run);
  EXPECT_FALSE(line.host.headless);
  EXPECT_EQ(line.host.clock, ClockKind::real);
  EXPECT_EQ(line.host.board, BoardKind::sim);
  EXPECT_EQ(line.host.adapter, Adapter::vga);
  EXPECT_EQ(line.host.board_base, 0x120);
  EXPECT_TRUE(line.host.keys_path.empty());
  EXPECT_TRUE(line.station_arguments.empty());
}

TEST(CommandLine, StationOptionsPassThroughUntouchedInOrder) {
  Args args{"-b", "-lIMG 1.ccd", "--headless", "plain", "-", "-e", "-P3", "-x"};
  CommandLine line = parse_command_line(args);
  ASSERT_EQ(line.action, CommandAction::run) << line.error;
  EXPECT_EQ(line.station_arguments, (Args{"-b", "-lIMG 1.ccd", "plain", "-", "-e", "-P3", "-x"}));
  EXPECT_TRUE(line.host.headless);
}

// The station keeps 99 characters of -lNAME; a longer name would be cut and then not
// found, so it is refused before start-up, the limit named.
TEST(CommandLine, StartupNameOverTheStationsLimitIsRefused) {
  const std::string longest(99, 'n');
  for (const std::string& option : {"-l" + longest + "x", "-L" + longest + "x"}) {
    CommandLine line = parse_command_line({"--headless", option});
    EXPECT_EQ(line.action, CommandAction::reject) << option;
    EXPECT_NE(line.error.find("at most 99 characters"), std::string::npos) << line.error;
    EXPECT_NE(line.error.find("has 100"), std::string::npos) << line.error;
  }
  EXPECT_EQ(parse_command_line({"-l" + longest}).action, CommandAction::run);
}

TEST(CommandLine, DoubleDashHandsTheRestToTheStation) {
  CommandLine line = parse_command_line({"--clock=virtual", "--", "--headless", "-c"});
  ASSERT_EQ(line.action, CommandAction::run) << line.error;
  EXPECT_FALSE(line.host.headless);
  EXPECT_EQ(line.host.clock, ClockKind::virtual_time);
  EXPECT_EQ(line.station_arguments, (Args{"--headless", "-c"}));
  EXPECT_EQ(line.host.board_base, 0x320);
}

struct BaseCase {
  Args arguments;
  uint16_t base;
};

class BoardBase : public ::testing::TestWithParam<BaseCase> {};

// The host needs the base before the station reads its options (to ask for the ports
// and to put the simulated board there); it takes it by the station's own rule.
TEST_P(BoardBase, LastBaseLetterWinsInEitherCase) {
  CommandLine line = parse_command_line(GetParam().arguments);
  ASSERT_EQ(line.action, CommandAction::run) << line.error;
  EXPECT_EQ(line.host.board_base, GetParam().base);
  EXPECT_EQ(line.host.sim.base, GetParam().base);
  EXPECT_EQ(station_board_base(GetParam().arguments), GetParam().base);
}

INSTANTIATE_TEST_SUITE_P(
    Letters, BoardBase,
    ::testing::Values(BaseCase{{}, 0x120}, BaseCase{{"-B"}, 0x130}, BaseCase{{"-c"}, 0x320},
                      BaseCase{{"-D"}, 0x330}, BaseCase{{"-b", "-a"}, 0x120},
                      BaseCase{{"-d", "-lb.ccd", "-e"}, 0x330}, BaseCase{{"b", "-", "c"}, 0x120},
                      BaseCase{{"-bogus"}, 0x130}, BaseCase{{"-c", "--headless", "-Axyz"}, 0x120}));

TEST(CommandLine, SimulatedBoardCanBePutAtAnotherBase) {
  // A board jumpered differently from what the station is told: nothing answers.
  CommandLine line = parse_command_line({"-b", "--sim-base=0x320"});
  ASSERT_EQ(line.action, CommandAction::run) << line.error;
  EXPECT_EQ(line.host.board_base, 0x130);
  EXPECT_EQ(line.host.sim.base, 0x320);
}

TEST(CommandLine, EveryLongOptionIsRead) {
  CommandLine line =
      parse_command_line({"--headless", "--keys=run.keys", "--clock=virtual",
                          "--screenshot=out/s.PNG", "--transcript=t.txt", "--port-trace=p.txt",
                          "--frame-store=fs.png", "--adapter=ega", "--record=session.keys"});
  ASSERT_EQ(line.action, CommandAction::run) << line.error;
  const HostOptions& h = line.host;
  EXPECT_TRUE(h.headless);
  EXPECT_EQ(h.keys_path, "run.keys");
  EXPECT_EQ(h.clock, ClockKind::virtual_time);
  EXPECT_EQ(h.screenshot_path, "out/s.PNG");
  EXPECT_EQ(h.transcript_path, "t.txt");
  EXPECT_EQ(h.port_trace_path, "p.txt");
  EXPECT_EQ(h.frame_store_path, "fs.png");
  EXPECT_EQ(h.adapter, Adapter::ega);
  EXPECT_EQ(h.board, BoardKind::sim);
  EXPECT_EQ(h.record_path, "session.keys");
}

TEST(CommandLine, LaterOptionsOverrideEarlierOnes) {
  CommandLine line = parse_command_line({"--clock=virtual", "--clock=real", "--board=ports",
                                         "--board=sim", "--adapter=ega", "--adapter=vga"});
  ASSERT_EQ(line.action, CommandAction::run) << line.error;
  EXPECT_EQ(line.host.clock, ClockKind::real);
  EXPECT_EQ(line.host.board, BoardKind::sim);
  EXPECT_EQ(line.host.adapter, Adapter::vga);
}

struct ActionCase {
  Args arguments;
  CommandAction action;
  const char* message;  // part of the error, for a rejected line
};

class Actions : public ::testing::TestWithParam<ActionCase> {};

TEST_P(Actions, AreDecidedBeforeAnythingStarts) {
  CommandLine line = parse_command_line(GetParam().arguments);
  EXPECT_EQ(line.action, GetParam().action) << line.error;
  EXPECT_NE(line.error.find(GetParam().message), std::string::npos) << line.error;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Actions,
    ::testing::Values(
        ActionCase{{"--help"}, CommandAction::help, ""},
        ActionCase{{"--version"}, CommandAction::version, ""},
        ActionCase{{"--version", "--help"}, CommandAction::help, ""},
        ActionCase{{"--help", "--version"}, CommandAction::help, ""},
        ActionCase{{"--board=ports"}, CommandAction::run, ""},
        ActionCase{{"--help", "--bogus"}, CommandAction::reject, "unknown option --bogus"},
        ActionCase{{"--bogus=1"}, CommandAction::reject, "unknown option --bogus"},
        ActionCase{{"--Headless"}, CommandAction::reject, "unknown option --Headless"},
        ActionCase{{"--headless=yes"}, CommandAction::reject, "--headless takes no value"},
        ActionCase{{"--help=all"}, CommandAction::reject, "--help takes no value"},
        ActionCase{{"--aids=off"}, CommandAction::reject, "--aids takes no value"},
        ActionCase{{"--keys"}, CommandAction::reject, "--keys needs a value"},
        ActionCase{{"--keys="}, CommandAction::reject, "--keys needs a file name"},
        ActionCase{{"--clock=fast"}, CommandAction::reject, "--clock must be real or virtual"},
        ActionCase{{"--clock="}, CommandAction::reject, "--clock must be real or virtual"},
        ActionCase{{"--board=isa"}, CommandAction::reject, "--board must be sim or ports"},
        ActionCase{{"--adapter=cga"}, CommandAction::reject, "--adapter must be vga or ega"},
        ActionCase{{"--screenshot=a.jpg"}, CommandAction::reject, "ending in .png"},
        ActionCase{{"--screenshot="}, CommandAction::reject, "--screenshot needs a file name"},
        ActionCase{{"--frame-store=.png"}, CommandAction::reject, "ending in .png"},
        ActionCase{{"--transcript="}, CommandAction::reject, "--transcript needs a file name"},
        ActionCase{{"--port-trace="}, CommandAction::reject, "--port-trace needs a file name"},
        ActionCase{{"--record="}, CommandAction::reject, "--record needs a file name"},
        ActionCase{{"--record"}, CommandAction::reject, "--record needs a value"},
        ActionCase{{"--board=ports", "--frame-store=f.png"},
                   CommandAction::reject,
                   "--frame-store needs the simulated board"},
        ActionCase{{"--board=ports", "--clock=virtual"},
                   CommandAction::reject,
                   "--clock=virtual needs the simulated board"},
        ActionCase{{"--board=ports", "--clock=virtual", "--clock=real"}, CommandAction::run, ""},
        ActionCase{{"--help", "--board=ports", "--clock=virtual"}, CommandAction::help, ""},
        ActionCase{
            {"--board=ports", "--frame-store=f.png", "--version"}, CommandAction::version, ""},
        ActionCase{{"--board=ports", "--clock=virtual", "--board=sim"}, CommandAction::run, ""},
        ActionCase{{"--sim-no-such-setting=3"}, CommandAction::reject, "no-such-setting"},
        ActionCase{{"--sim-no-such-setting"}, CommandAction::reject, "no-such-setting"},
        ActionCase{{"--sim-scene", "flat"}, CommandAction::reject, "--sim-scene needs a value"},
        ActionCase{{"--sim-seed"}, CommandAction::reject, "--sim-seed needs a value"},
        ActionCase{{"--sim-scene="}, CommandAction::reject, "\"\" is not one of"},
        ActionCase{{"--sim-"}, CommandAction::reject, "unknown option --sim-"}));

struct WordedCase {
  const char* name;
  Args arguments;
  const char* english;
  const char* portuguese;
};

class Refusals : public ::testing::TestWithParam<WordedCase> {};

// The same refusal, word for word, in the program's language.
TEST_P(Refusals, AreWordedInTheProgramsLanguage) {
  const WordedCase& c = GetParam();
  for (const auto& [messages, expected] :
       {std::pair{&messages_en, c.english}, std::pair{&messages_pt, c.portuguese}}) {
    CommandLine line = parse_command_line(c.arguments, *messages);
    prepare_host_files(line);
    EXPECT_EQ(line.action, CommandAction::reject);
    EXPECT_EQ(line.error, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Refusals,
    ::testing::Values(
        WordedCase{"unknown_option",
                   {"--bogus=1"},
                   "unknown option --bogus (try --help)",
                   "opcao desconhecida --bogus (veja --help)"},
        WordedCase{"no_option_name",
                   {"--=x"},
                   "unknown option --=x (try --help)",
                   "opcao desconhecida --=x (veja --help)"},
        WordedCase{"needs_a_value",
                   {"--clock"},
                   "--clock needs a value: --clock=...",
                   "--clock precisa de um valor: --clock=..."},
        WordedCase{"takes_no_value",
                   {"--headless=yes"},
                   "--headless takes no value",
                   "--headless nao aceita valor"},
        WordedCase{"needs_a_file_name",
                   {"--guide-log="},
                   "--guide-log needs a file name",
                   "--guide-log precisa de um nome de arquivo"},
        WordedCase{"needs_a_png",
                   {"--screenshot=a.jpg"},
                   "--screenshot needs a file name ending in .png, not \"a.jpg\"",
                   "--screenshot precisa de um nome de arquivo terminado em .png, nao \"a.jpg\""},
        WordedCase{"one_of_two",
                   {"--adapter=cga"},
                   "--adapter must be vga or ega, not \"cga\"",
                   "--adapter deve ser vga ou ega, nao \"cga\""},
        WordedCase{"frame_store_on_ports",
                   {"--board=ports", "--frame-store=f.png"},
                   "--frame-store needs the simulated board (--board=sim)",
                   "--frame-store precisa da placa simulada (--board=sim)"},
        WordedCase{"virtual_clock_on_ports",
                   {"--clock=virtual", "--board=ports"},
                   "--clock=virtual needs the simulated board (--board=sim): the real board's "
                   "exposures, shutter and guide pulses take real time",
                   "--clock=virtual precisa da placa simulada (--board=sim): as exposicoes, o "
                   "obturador e os pulsos de guiagem da placa real levam tempo real"},
        WordedCase{"long_startup_name",
                   {"-l" + std::string(120, 'n')},
                   "-l takes a file name of at most 99 characters; this one has 120",
                   "-l aceita um nome de arquivo de no maximo 99 caracteres; este tem 120"},
        WordedCase{"sim_unknown",
                   {"--sim-colour=red"},
                   "unknown simulator option --sim-colour (see --help)",
                   "opcao desconhecida do simulador --sim-colour (veja --help)"},
        WordedCase{"sim_number",
                   {"--sim-gain=lots"},
                   "--sim-gain: \"lots\" is not a number from 0.1 to 1000",
                   "--sim-gain: \"lots\" nao e um numero de 0.1 a 1000"},
        WordedCase{"sim_choice",
                   {"--sim-scene=moon"},
                   "--sim-scene: \"moon\" is not one of stars, flat, dark",
                   "--sim-scene: \"moon\" nao e um destes: stars, flat, dark"},
        WordedCase{"missing_key_script",
                   {"--keys=no/such/dir/run.keys"},
                   "cannot read key script no/such/dir/run.keys (no such file)",
                   "nao foi possivel ler o roteiro de teclas no/such/dir/run.keys (arquivo "
                   "inexistente)"},
        WordedCase{"output_in_missing_directory",
                   {"--port-trace=no/such/dir/p.txt"},
                   "port trace no/such/dir/p.txt: no directory no/such/dir",
                   "registro das portas no/such/dir/p.txt: nao existe o diretorio no/such/dir"},
        WordedCase{"recording_in_missing_directory",
                   {"--record=no/such/dir/s.keys"},
                   "key recording no/such/dir/s.keys: no directory no/such/dir",
                   "gravacao de teclas no/such/dir/s.keys: nao existe o diretorio no/such/dir"}),
    [](const auto& info) { return std::string(info.param.name); });

// Files the command line names, checked before start-up.
class HostFiles : public ::testing::Test {
 protected:
  std::string path(const std::string& name) { return dir_ / name; }
  std::string write(const std::string& name, const std::string& text) {
    return testing::write_text(path(name), text);
  }
  CommandLine prepared(const Args& arguments) {
    CommandLine line = parse_command_line(arguments);
    prepare_host_files(line);
    return line;
  }
  testing::ScratchDirectory dir_;
};

TEST_F(HostFiles, KeyScriptIsLoadedBeforeStartUp) {
  CommandLine line = prepared({"--keys=" + write("ok.keys", "Down wait:5 Enter")});
  ASSERT_EQ(line.action, CommandAction::run) << line.error;
  EXPECT_EQ(line.host.key_script.events.size(), 2u);
}

TEST_F(HostFiles, MissingOrMalformedKeyScriptIsRefused) {
  CommandLine missing = prepared({"--keys=" + path("none.keys")});
  EXPECT_EQ(missing.action, CommandAction::reject);
  EXPECT_NE(missing.error.find("none.keys"), std::string::npos) << missing.error;
  CommandLine bad = prepared({"--keys=" + write("bad.keys", "Down\nwait:x")});
  EXPECT_EQ(bad.action, CommandAction::reject);
  EXPECT_NE(bad.error.find("line 2"), std::string::npos) << bad.error;
  EXPECT_NE(bad.error.find("\"wait:x\""), std::string::npos) << bad.error;
}

TEST_F(HostFiles, OutputsInAMissingDirectoryAreRefused) {
  for (std::string option :
       {"--screenshot=", "--transcript=", "--port-trace=", "--frame-store=", "--record="}) {
    CommandLine line = prepared({option + path("no/such/dir/out.png")});
    EXPECT_EQ(line.action, CommandAction::reject) << option;
    EXPECT_NE(line.error.find("no directory"), std::string::npos) << line.error;
  }
}

TEST_F(HostFiles, KeyCodeOutOfRangeIsNamedInEachLanguage) {
  const std::string keys = write("codes.keys", "Down\nEnter key:0\n");
  for (const auto& [messages, expected] :
       {std::pair{&messages_en, "key script " + keys + ": line 2: key code must be 1 to 511"},
        std::pair{&messages_pt, "roteiro de teclas " + keys +
                                    ": linha 2: o codigo de tecla deve ser de 1 a 511"}}) {
    CommandLine line = parse_command_line({"--keys=" + keys}, *messages);
    prepare_host_files(line);
    EXPECT_EQ(line.error, expected + " \"key:0\"");
  }
}

// A malformed script and an output that is a directory, in the Portuguese program.
TEST_F(HostFiles, PortugueseProgramNamesTheLineAndTheOutput) {
  const std::string keys = write("bad.keys", "Down\n  Dwn\n");
  CommandLine bad = parse_command_line({"--keys=" + keys}, messages_pt);
  prepare_host_files(bad);
  EXPECT_EQ(bad.error, "roteiro de teclas " + keys + ": linha 2: simbolo desconhecido \"Dwn\"");
  std::filesystem::create_directories(path("taken.png"));
  CommandLine taken = parse_command_line({"--screenshot=" + path("taken.png")}, messages_pt);
  prepare_host_files(taken);
  EXPECT_EQ(taken.error, "captura de tela " + path("taken.png") + " e um diretorio");
}

TEST_F(HostFiles, OutputThatIsADirectoryIsRefused) {
  std::filesystem::create_directories(path("taken.png"));
  CommandLine line = prepared({"--screenshot=" + path("taken.png")});
  EXPECT_EQ(line.action, CommandAction::reject);
  EXPECT_NE(line.error.find("is a directory"), std::string::npos) << line.error;
}

TEST_F(HostFiles, ScriptScreenshotsAreCheckedToo) {
  std::string keys = write("shots.keys", "shot:" + path("gone/a.png"));
  CommandLine line = prepared({"--keys=" + keys});
  EXPECT_EQ(line.action, CommandAction::reject);
  EXPECT_NE(line.error.find("gone"), std::string::npos) << line.error;
}

// Any output written into the script being replayed would lose it; the same file under
// another name (a link) is the same file.
TEST_F(HostFiles, OutputsOverTheKeyScriptAreRefused) {
  const std::string keys = write("run.keys", "Down");
  std::filesystem::create_symlink(keys, path("link.keys"));
  for (const std::string& record : {keys, path("link.keys"), path("./run.keys")}) {
    CommandLine line = prepared({"--keys=" + keys, "--record=" + record});
    EXPECT_EQ(line.action, CommandAction::reject) << record;
    EXPECT_EQ(line.error, "key recording " + record + " would write over the key script " + keys);
  }
  for (const char* option : {"--guide-log=", "--transcript=", "--port-trace="}) {
    CommandLine line = prepared({"--keys=" + keys, option + path("link.keys")});
    EXPECT_EQ(line.action, CommandAction::reject) << option;
    EXPECT_NE(line.error.find("would write over the key script " + keys), std::string::npos)
        << line.error;
  }
  const std::string shooting = write("shot.png", "wait:5 shot:" + path("shot.png"));
  EXPECT_EQ(
      prepared({"--keys=" + shooting}).error,
      "script screenshot " + path("shot.png") + " would write over the key script " + shooting);
  CommandLine portuguese = parse_command_line({"--keys=" + keys, "--record=" + keys}, messages_pt);
  prepare_host_files(portuguese);
  EXPECT_EQ(portuguese.error,
            "gravacao de teclas " + keys + " gravaria por cima do roteiro de teclas " + keys);
  EXPECT_EQ(prepared({"--keys=" + keys, "--record=" + path("new.keys")}).action,
            CommandAction::run);
}

// A file marked read-only is refused before start-up, even for a station that runs
// with the rights to write it anyway.
TEST_F(HostFiles, ReadOnlyOutputFilesAreRefused) {
  const std::string kept = write("kept.csv", "kept");
  std::filesystem::permissions(kept, std::filesystem::perms::owner_read);
  for (const char* option : {"--guide-log=", "--record=", "--port-trace=", "--transcript="}) {
    CommandLine line = prepared({option + kept});
    EXPECT_EQ(line.action, CommandAction::reject) << option;
    EXPECT_NE(line.error.find(kept + " is not writable"), std::string::npos) << line.error;
  }
}

TEST_F(HostFiles, OutputsInAReadOnlyDirectoryAreRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write into any directory";
  std::filesystem::create_directories(path("ro"));
  ::chmod(path("ro").c_str(), 0555);
  CommandLine line = prepared({"--transcript=" + path("ro/t.txt")});
  EXPECT_EQ(line.action, CommandAction::reject);
  EXPECT_NE(line.error.find("not writable"), std::string::npos) << line.error;
}

TEST_F(HostFiles, GoodOutputsPass) {
  CommandLine line = prepared({"--screenshot=" + path("s.png"), "--transcript=" + path("t"),
                               "--port-trace=" + path("p"), "--frame-store=" + path("f.png")});
  EXPECT_EQ(line.action, CommandAction::run) << line.error;
}

TEST(Usage, NamesTheHostOptionsAndTheVersion) {
  std::string usage = usage_text(messages_en.command_line);
  for (const char* option : {"--headless", "--keys=FILE", "--clock=real|virtual",
                             "--screenshot=", "--transcript=", "--board=sim|ports",
                             "--port-trace=", "--frame-store=", "--adapter=vga|ega", "--sim-",
                             "-lFILE", "--record=FILE", "key:CODE", "wait:1234.567"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  EXPECT_EQ(usage.rfind("Usage: ccdstation [station options] [host options]\n", 0), 0u);
  EXPECT_EQ(version_text(messages_en.command_line),
            std::string("ccdstation ") + CCD_VERSION + "\n");
}

}  // namespace
}  // namespace ccd
