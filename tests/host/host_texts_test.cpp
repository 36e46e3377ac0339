// The host's words in both languages: placeholders filled, the parsers' refusals worded
// from their kinds and parts, and the simulator's lines of --help.
#include "host/host_texts.h"

#include <gtest/gtest.h>

#include <array>

#include "host/command_line.h"

namespace ccd {
namespace {

// One template and the text it should become under the values that the test below fixes: a is "x",
// b is "yy" and c is "{b}". The name becomes the test's suffix, so it must be unique and hold only
// letters, digits and underscores.
struct FillCase {
  const char* name;
  const char* text;
  const char* expected;
};

class Filled : public ::testing::TestWithParam<FillCase> {};

// "Once" in the name means that a value put in is not scanned again, not that only the first
// occurrence is filled: the "repeated" case expects both {a} to become x.
TEST_P(Filled, ReplacesEachKnownPlaceholderOnce) {
  // The value of c looks like the placeholder of b. If filled() scanned its own output again,
  // "{c}" would end as "yy" instead of "{b}".
  const std::string value_with_braces = "{b}";
  EXPECT_EQ(filled(GetParam().text, {{"a", "x"}, {"b", "yy"}, {"c", value_with_braces}}),
            GetParam().expected);
}

// An unknown name stays with its braces and the scan goes on past it, so "{a}{zz}{b}" gives
// "x{zz}yy". A brace that is never closed is plain text to the end, while the {a} before it is
// still filled.
INSTANTIATE_TEST_SUITE_P(Texts, Filled,
                         ::testing::Values(FillCase{"plain", "no placeholder", "no placeholder"},
                                           FillCase{"two", "{a} and {b}", "x and yy"},
                                           FillCase{"repeated", "--{a}=... --{a}", "--x=... --x"},
                                           FillCase{"unknown_stays", "{a}{zz}{b}", "x{zz}yy"},
                                           FillCase{"unclosed_stays", "{a} {b", "x {b"},
                                           FillCase{"value_not_filled_again", "{c}", "{b}"},
                                           FillCase{"empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

ScriptError script_error(ScriptFailure failure, int line, const char* token, const char* path) {
  ScriptError error;
  error.failure = failure;
  error.line = line;
  error.token = token;
  error.path = path;
  return error;
}

// Both texts are the whole message and are compared for equality, so a change of wording or
// punctuation in either language has to be made here too.
struct ScriptCase {
  const char* name;
  ScriptError error;
  const char* english;
  const char* portuguese;
};

class ScriptRefusals : public ::testing::TestWithParam<ScriptCase> {};

// The same error goes to both sets, so only the words may differ: the path, line number and token
// must come out unchanged in each language.
TEST_P(ScriptRefusals, AreWordedInEachLanguage) {
  const ScriptCase& c = GetParam();
  EXPECT_EQ(key_script_message(messages_en.command_line, c.error), c.english);
  EXPECT_EQ(key_script_message(messages_pt.command_line, c.error), c.portuguese);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ScriptRefusals,
    ::testing::Values(
        ScriptCase{"token_in_a_file",
                   script_error(ScriptFailure::unknown_token, 2, "Bogus", "run.keys"),
                   "key script run.keys: line 2: unknown token \"Bogus\"",
                   "roteiro de teclas run.keys: linha 2: simbolo desconhecido \"Bogus\""},
        ScriptCase{"token_in_text", script_error(ScriptFailure::wait_too_long, 7, "wait:9", ""),
                   "line 7: wait longer than a day \"wait:9\"",
                   "linha 7: wait mais longo que um dia \"wait:9\""},
        ScriptCase{"missing_file", script_error(ScriptFailure::no_such_file, 0, "", "a b.keys"),
                   "cannot read key script a b.keys (no such file)",
                   "nao foi possivel ler o roteiro de teclas a b.keys (arquivo inexistente)"},
        ScriptCase{"directory", script_error(ScriptFailure::not_regular_file, 0, "", "d"),
                   "cannot read key script d (not a regular file)",
                   "nao foi possivel ler o roteiro de teclas d (nao e um arquivo comum)"},
        ScriptCase{"key_code", script_error(ScriptFailure::key_code_out_of_range, 3, "key:0", ""),
                   "line 3: key code must be 1 to 511 \"key:0\"",
                   "linha 3: o codigo de tecla deve ser de 1 a 511 \"key:0\""},
        ScriptCase{"too_large", script_error(ScriptFailure::too_large, 0, "", "big.keys"),
                   "key script big.keys is too large",
                   "o roteiro de teclas big.keys e grande demais"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every case gets the same limits, whatever the named setting really accepts, because only the
// wording is under test. The unknown-option and choice messages do not show them.
SimOptionError sim_error(SimOptionFailure failure, const char* name, const char* value,
                         const char* choices) {
  SimOptionError error;
  error.failure = failure;
  error.name = name;
  error.value = value;
  // The limits are given as text and must appear exactly so: even the whole-number case expects
  // "from 0.1 to 1000".
  error.low = "0.1";
  error.high = "1000";
  error.choices = choices;
  return error;
}

struct SimCase {
  const char* name;
  SimOptionError error;
  const char* english;
  const char* portuguese;
};

class SimRefusals : public ::testing::TestWithParam<SimCase> {};

TEST_P(SimRefusals, AreWordedInEachLanguage) {
  const SimCase& c = GetParam();
  EXPECT_EQ(sim_option_message(messages_en.command_line, c.error), c.english);
  EXPECT_EQ(sim_option_message(messages_pt.command_line, c.error), c.portuguese);
}

// The setting's name is given bare and the message adds the prefix, so "gain" is shown as
// --sim-gain. An unknown option is reported without its value: "red" appears nowhere in the text.
// The choices arrive already joined, as "a, b".
INSTANTIATE_TEST_SUITE_P(
    Kinds, SimRefusals,
    ::testing::Values(
        SimCase{"unknown", sim_error(SimOptionFailure::unknown_option, "colour", "red", ""),
                "unknown simulator option --sim-colour (see --help)",
                "opcao desconhecida do simulador --sim-colour (veja --help)"},
        SimCase{"number", sim_error(SimOptionFailure::not_a_number, "gain", "lots", ""),
                "--sim-gain: \"lots\" is not a number from 0.1 to 1000",
                "--sim-gain: \"lots\" nao e um numero de 0.1 a 1000"},
        SimCase{"whole_number", sim_error(SimOptionFailure::not_a_whole_number, "dust", "1.5", ""),
                "--sim-dust: \"1.5\" is not a whole number from 0.1 to 1000",
                "--sim-dust: \"1.5\" nao e um numero inteiro de 0.1 a 1000"},
        SimCase{"choice", sim_error(SimOptionFailure::not_a_choice, "scene", "moon", "a, b"),
                "--sim-scene: \"moon\" is not one of a, b",
                "--sim-scene: \"moon\" nao e um destes: a, b"}),
    [](const auto& info) { return std::string(info.param.name); });

// The Portuguese set describes every simulator setting, and only those: a new setting
// without a description would show its English text in the Portuguese --help.
TEST(SimHelp, PortugueseDescribesEverySettingAndNoOther) {
  const std::vector<SimOptionHelp> rows = sim_options_help();
  std::vector<std::string> names;
  for (const SimOptionHelp& row : rows) names.push_back(row.name);
  std::vector<std::string> described;
  for (const NamedText& description : messages_pt.command_line.sim_option_descriptions)
    described.push_back(description.name);
  // Comparing vectors checks the order and the count as well as the names, so a new setting's
  // description must stand at the same place as its row in sim_options_help().
  EXPECT_EQ(described, names);
  // The English set keeps no descriptions of its own; its help shows those held in the rows of
  // sim_options_help().
  EXPECT_TRUE(messages_en.command_line.sim_option_descriptions.empty());
}

TEST(SimHelp, EachLineShowsUsageDescriptionAndDefault) {
  const std::string english = sim_options_help_text(messages_en.command_line);
  const std::string portuguese = sim_options_help_text(messages_pt.command_line);
  // The padding, the default in brackets and the line end are part of the match, so moving the
  // description column fails here.
  EXPECT_NE(
      english.find("  --sim-gain=E                      electrons per converter count (12)\n"),
      std::string::npos)
      << english;
  EXPECT_NE(portuguese.find("  --sim-gain=E                      eletrons por contagem do "
                            "conversor (12)\n"),
            std::string::npos)
      << portuguese;
  // The English text is matched across its line break and indent, so wrapping it elsewhere fails
  // even if the words stay the same.
  EXPECT_NE(english.find("0x08 towards\n  decreasing X"), std::string::npos) << english;
  EXPECT_NE(portuguese.find("0x08 para X decrescente"), std::string::npos) << portuguese;
  // Each row's English description must be in the English help and absent from the Portuguese one.
  // A translation that contains the English wording unchanged would therefore fail.
  for (const SimOptionHelp& row : sim_options_help()) {
    EXPECT_NE(english.find(row.description), std::string::npos) << row.name;
    EXPECT_EQ(portuguese.find(row.description), std::string::npos) << row.name;
  }
}

// Every text of the command line, by member, so that a set cannot leave one out.
constexpr std::array command_line_texts{
    &CommandLineTexts::program_name,
    &CommandLineTexts::version,
    &CommandLineTexts::usage,
    &CommandLineTexts::sim_guide_lines,
    &CommandLineTexts::unknown_option,
    &CommandLineTexts::needs_value,
    &CommandLineTexts::takes_no_value,
    &CommandLineTexts::needs_file_name,
    &CommandLineTexts::needs_png_name,
    &CommandLineTexts::must_be_one_of,
    &CommandLineTexts::frame_store_needs_sim,
    &CommandLineTexts::virtual_clock_needs_sim,
    &CommandLineTexts::startup_name_too_long,
    &CommandLineTexts::output_is_directory,
    &CommandLineTexts::output_not_writable,
    &CommandLineTexts::output_no_directory,
    &CommandLineTexts::output_directory_not_writable,
    &CommandLineTexts::screenshot_name,
    &CommandLineTexts::transcript_name,
    &CommandLineTexts::port_trace_name,
    &CommandLineTexts::frame_store_name,
    &CommandLineTexts::guide_log_name,
    &CommandLineTexts::record_name,
    &CommandLineTexts::script_screenshot_name,
    &CommandLineTexts::output_over_keys,
    &CommandLineTexts::script_no_such_file,
    &CommandLineTexts::script_not_regular_file,
    &CommandLineTexts::script_unreadable,
    &CommandLineTexts::script_too_large,
    &CommandLineTexts::script_in_file,
    &CommandLineTexts::script_line,
    &CommandLineTexts::script_unknown_token,
    &CommandLineTexts::script_unterminated_text,
    &CommandLineTexts::script_text_needs_space,
    &CommandLineTexts::script_text_not_printable,
    &CommandLineTexts::script_wait_needs_number,
    &CommandLineTexts::script_wait_too_long,
    &CommandLineTexts::script_waits_too_long,
    &CommandLineTexts::script_key_needs_code,
    &CommandLineTexts::script_key_code_out_of_range,
    &CommandLineTexts::script_shot_needs_png,
    &CommandLineTexts::sim_unknown_option,
    &CommandLineTexts::sim_not_a_number,
    &CommandLineTexts::sim_not_a_whole_number,
    &CommandLineTexts::sim_not_a_choice,
    &CommandLineTexts::cannot_create,
    &CommandLineTexts::output_in_use,
    &CommandLineTexts::not_written,
    &CommandLineTexts::not_complete,
    &CommandLineTexts::frame_store_not_64k,
    &CommandLineTexts::no_window,
    &CommandLineTexts::no_sound_driver,
    &CommandLineTexts::no_sound_device,
};

// The loop variable is unsigned because where char is signed, bytes from 128 up would be negative
// and pass the test. An accented letter in UTF-8 is caught by its first byte, as ã is 195 then
// 163. Control characters such as line ends are accepted, and so is an empty text.
bool plain_ascii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 128) return false;
  return true;
}

// Both sets have every text; the Portuguese ones, like the station's own, are plain
// ASCII, and each differs from the English one.
TEST(CommandLineTextSets, AreCompleteAndThePortugueseOnesPlainAscii) {
  const CommandLineTexts& english = messages_en.command_line;
  const CommandLineTexts& portuguese = messages_pt.command_line;
  for (size_t i = 0; i < command_line_texts.size(); ++i) {
    // One member pointer picks the same text out of both sets, so the pair compared below always
    // belongs together.
    const char* en = english.*command_line_texts[i];
    const char* pt = portuguese.*command_line_texts[i];
    // These two are ASSERTs because the lines below build string views from the pointers, which is
    // undefined for null. The first null text ends the test, and the index printed is its place in
    // command_line_texts.
    ASSERT_NE(en, nullptr) << i;
    ASSERT_NE(pt, nullptr) << i;
    EXPECT_NE(std::string_view(en), "") << i;
    EXPECT_TRUE(plain_ascii(pt)) << pt;
    // The version text is the one member allowed to be the same in both languages.
    if (command_line_texts[i] != &CommandLineTexts::version) {
      EXPECT_NE(std::string_view(en), std::string_view(pt)) << en;
    }
  }
  // The descriptions are a list, not single members, so the array of member pointers does not
  // reach them and they need their own loop.
  for (const NamedText& description : portuguese.sim_option_descriptions)
    EXPECT_TRUE(plain_ascii(description.text)) << description.text;
}

TEST(Usage, PortugueseProgramExplainsItselfInPortuguese) {
  const std::string usage = usage_text(messages_pt.command_line);
  // The fragments are taken from the heading, the host options, a simulator setting and the
  // closing text about the axes, so a part missing from the assembled help is noticed. Each must
  // match exactly, spacing included.
  for (const char* line :
       {"Uso: ccdstation_pt [opcoes da estacao] [opcoes do hospedeiro]\n",
        "\nOpcoes do hospedeiro:\n",
        "  --clock=real|virtual     tempo real (padrao) ou tempo virtual (placa simulada)\n",
        "  --sim-seed=N                      semente do campo de estrelas, da poeira, dos pixels "
        "quentes e do ruido (1)\n",
        "(eixos do quadro X 0..164, Y 0..191).\n"})
    EXPECT_NE(usage.find(line), std::string::npos) << line;
  EXPECT_EQ(usage.find("Usage"), std::string::npos);
  // The version line carries the Portuguese program's own name, then CCD_VERSION and a line end,
  // with nothing else around them.
  EXPECT_EQ(version_text(messages_pt.command_line),
            std::string("ccdstation_pt ") + CCD_VERSION + "\n");
}

}  // namespace
}  // namespace ccd
