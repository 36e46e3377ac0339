#include "host/host_texts.h"

#include <cstdio>

namespace ccd {

namespace {

const Filling* filling_named(std::initializer_list<Filling> fillings, std::string_view name) {
  for (const Filling& filling : fillings)
    if (filling.name == name) return &filling;
  return nullptr;
}

// The text of a failure of the script file itself, or null for a bad token.
const char* script_file_text(const CommandLineTexts& texts, ScriptFailure failure) {
  switch (failure) {
    case ScriptFailure::no_such_file: return texts.script_no_such_file;
    case ScriptFailure::not_regular_file: return texts.script_not_regular_file;
    case ScriptFailure::unreadable: return texts.script_unreadable;
    case ScriptFailure::too_large: return texts.script_too_large;
    default: return nullptr;
  }
}

const char* script_token_text(const CommandLineTexts& texts, ScriptFailure failure) {
  switch (failure) {
    case ScriptFailure::unknown_token: return texts.script_unknown_token;
    case ScriptFailure::unterminated_text: return texts.script_unterminated_text;
    case ScriptFailure::text_needs_space: return texts.script_text_needs_space;
    case ScriptFailure::text_not_printable: return texts.script_text_not_printable;
    case ScriptFailure::wait_needs_number: return texts.script_wait_needs_number;
    case ScriptFailure::wait_too_long: return texts.script_wait_too_long;
    case ScriptFailure::waits_too_long: return texts.script_waits_too_long;
    case ScriptFailure::key_needs_code: return texts.script_key_needs_code;
    case ScriptFailure::key_code_out_of_range: return texts.script_key_code_out_of_range;
    case ScriptFailure::shot_needs_png: return texts.script_shot_needs_png;
    default: return "";
  }
}

const char* sim_option_text(const CommandLineTexts& texts, SimOptionFailure failure) {
  switch (failure) {
    case SimOptionFailure::unknown_option: return texts.sim_unknown_option;
    case SimOptionFailure::not_a_number: return texts.sim_not_a_number;
    case SimOptionFailure::not_a_whole_number: return texts.sim_not_a_whole_number;
    case SimOptionFailure::not_a_choice: return texts.sim_not_a_choice;
    case SimOptionFailure::none: return "";
  }
  return "";
}

std::string_view description_of(const CommandLineTexts& texts, const SimOptionHelp& row) {
  for (const NamedText& description : texts.sim_option_descriptions)
    if (row.name == description.name) return description.text;
  return row.description;
}

void help_line(std::string& text, const std::string& option, std::string_view help) {
  constexpr size_t column = 36;
  text += "  " + option;
  text += option.size() + 2 < column ? std::string(column - option.size() - 2, ' ') : " ";
  text += std::string(help) + "\n";
}

}  // namespace

std::string filled(std::string_view text, std::initializer_list<Filling> fillings) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t open = text.find('{', at);
    const size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) break;
    out += text.substr(at, open - at);
    const Filling* filling = filling_named(fillings, text.substr(open + 1, close - open - 1));
    out += filling ? filling->value : text.substr(open, close + 1 - open);
    at = close + 1;
  }
  out += text.substr(at);
  return out;
}

std::string key_script_message(const CommandLineTexts& texts, const ScriptError& error) {
  if (const char* file_text = script_file_text(texts, error.failure))
    return filled(file_text, {{"path", error.path}});
  const std::string line = std::to_string(error.line);
  const std::string token_message = filled(
      texts.script_line,
      {{"line", line}, {"what", script_token_text(texts, error.failure)}, {"token", error.token}});
  if (error.path.empty()) return token_message;
  return filled(texts.script_in_file, {{"path", error.path}, {"error", token_message}});
}

std::string sim_option_message(const CommandLineTexts& texts, const SimOptionError& error) {
  return filled(sim_option_text(texts, error.failure), {{"name", error.name},
                                                        {"value", error.value},
                                                        {"low", error.low},
                                                        {"high", error.high},
                                                        {"choices", error.choices}});
}

std::string sim_options_help_text(const CommandLineTexts& texts) {
  std::string text;
  for (const SimOptionHelp& row : sim_options_help())
    help_line(text, row.usage,
              std::string(description_of(texts, row)) + " (" + row.default_value + ")");
  return text + texts.sim_guide_lines;
}

void print_host_message(const CommandLineTexts& texts, std::string_view message) {
  std::fprintf(stderr, "%s: %.*s\n", texts.program_name, static_cast<int>(message.size()),
               message.data());
}

}  // namespace ccd
