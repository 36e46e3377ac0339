#include "host/command_line.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/startup.h"
#include "board/board.h"
#include "camsim/sim_options.h"
#include "host/host_texts.h"
#include "platform/atomic_file.h"

namespace ccd {

namespace {

enum class Parsed { ok, bad };

// Where a refusal goes: the message, worded in the program's texts.
struct Refusal {
  const CommandLineTexts& texts;
  std::string& message;
};

Parsed bad(Refusal& error, const char* text, std::initializer_list<Filling> fillings) {
  error.message = filled(text, fillings);
  return Parsed::bad;
}

bool ends_with_png(std::string_view path) {
  if (path.size() <= 4) return false;
  std::string tail(path.substr(path.size() - 4));
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".png";
}

Parsed file_value(std::string_view option, std::string_view value, std::string& field,
                  Refusal& error) {
  if (value.empty()) return bad(error, error.texts.needs_file_name, {{"option", option}});
  field = std::string(value);
  return Parsed::ok;
}

Parsed png_value(std::string_view option, std::string_view value, std::string& field,
                 Refusal& error) {
  if (!ends_with_png(value))
    return bad(error, error.texts.needs_png_name, {{"option", option}, {"value", value}});
  field = std::string(value);
  return Parsed::ok;
}

Parsed choice_error(std::string_view option, std::string_view value, std::string_view first,
                    std::string_view second, Refusal& error) {
  return bad(error, error.texts.must_be_one_of,
             {{"option", option}, {"value", value}, {"first", first}, {"second", second}});
}

Parsed set_clock(std::string_view value, HostOptions& host, Refusal& error) {
  if (value == "real")
    host.clock = ClockKind::real;
  else if (value == "virtual")
    host.clock = ClockKind::virtual_time;
  else
    return choice_error("clock", value, "real", "virtual", error);
  return Parsed::ok;
}

Parsed set_board(std::string_view value, HostOptions& host, Refusal& error) {
  if (value == "sim")
    host.board = BoardKind::sim;
  else if (value == "ports")
    host.board = BoardKind::ports;
  else
    return choice_error("board", value, "sim", "ports", error);
  return Parsed::ok;
}

Parsed set_adapter(std::string_view value, HostOptions& host, Refusal& error) {
  if (value == "vga")
    host.adapter = Adapter::vga;
  else if (value == "ega")
    host.adapter = Adapter::ega;
  else
    return choice_error("adapter", value, "vga", "ega", error);
  return Parsed::ok;
}

// One long option that takes a value: --name=value.
Parsed apply_valued_option(std::string_view name, std::string_view value, HostOptions& host,
                           Refusal& error) {
  if (name == "keys") return file_value(name, value, host.keys_path, error);
  if (name == "clock") return set_clock(value, host, error);
  if (name == "board") return set_board(value, host, error);
  if (name == "adapter") return set_adapter(value, host, error);
  if (name == "screenshot") return png_value(name, value, host.screenshot_path, error);
  if (name == "frame-store") return png_value(name, value, host.frame_store_path, error);
  if (name == "transcript") return file_value(name, value, host.transcript_path, error);
  if (name == "port-trace") return file_value(name, value, host.port_trace_path, error);
  if (name == "guide-log") return file_value(name, value, host.guide_log_path, error);
  if (name == "record") return file_value(name, value, host.record_path, error);
  return bad(error, error.texts.unknown_option, {{"option", name}});
}

constexpr std::array<std::string_view, 10> valued_options{
    "keys",        "clock",      "board",      "adapter",   "screenshot",
    "frame-store", "transcript", "port-trace", "guide-log", "record"};

// The options that take no value; each is applied by apply_flag.
constexpr std::array<std::string_view, 4> flag_options{"headless", "aids", "help", "version"};

template <size_t count>
bool listed(const std::array<std::string_view, count>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Flags (no value): --headless, --aids, --help, --version. --help wins over --version.
Parsed apply_flag(std::string_view name, CommandLine& line, Refusal& error) {
  if (name == "headless") {
    line.host.headless = true;
    return Parsed::ok;
  }
  if (name == "aids") {
    line.host.aids = true;
    return Parsed::ok;
  }
  if (name == "help") {
    line.action = CommandAction::help;
    return Parsed::ok;
  }
  if (name == "version") {
    if (line.action != CommandAction::help) line.action = CommandAction::version;
    return Parsed::ok;
  }
  return bad(error, error.texts.unknown_option, {{"option", name}});
}

bool sim_base_given(std::string_view name) { return name == "base"; }

Parsed apply_long_option(std::string_view text, CommandLine& line, bool& sim_base, Refusal& error) {
  std::string_view body = text.substr(2);
  size_t equals = body.find('=');
  std::string_view name = body.substr(0, equals);
  // "--=x" names no option: it is refused as written.
  if (name.empty() && equals != std::string_view::npos)
    return bad(error, error.texts.unknown_option, {{"option", body}});
  bool has_value = equals != std::string_view::npos;
  std::string_view value = has_value ? body.substr(equals + 1) : std::string_view();
  if (name.substr(0, 4) == "sim-" && name.size() > 4) {
    sim_base = sim_base || sim_base_given(name.substr(4));
    SimOptionError sim_error;
    if (parse_sim_option(name.substr(4), value, line.host.sim, sim_error) ==
        SimOptionResult::applied)
      return Parsed::ok;
    // Every simulator setting takes a value: "--sim-scene flat" forgot the "=".
    if (!has_value && sim_error.failure != SimOptionFailure::unknown_option)
      return bad(error, error.texts.needs_value, {{"option", name}});
    error.message = sim_option_message(error.texts, sim_error);
    return Parsed::bad;
  }
  if (listed(valued_options, name)) {
    if (!has_value) return bad(error, error.texts.needs_value, {{"option", name}});
    return apply_valued_option(name, value, line.host, error);
  }
  if (has_value && listed(flag_options, name))
    return bad(error, error.texts.takes_no_value, {{"option", name}});
  return apply_flag(name, line, error);
}

// The output files must be creatable: the directory exists and may be written, and the
// name is not a directory itself nor a read-only file. A device, pipe or descriptor name
// is written through (platform/atomic_file.h), so it needs only to be writable itself.
Parsed check_output_path(std::string_view what, const std::string& path, Refusal& error) {
  namespace fs = std::filesystem;
  std::error_code code;
  const TargetKind kind = target_kind(path);
  if (kind == TargetKind::directory)
    return bad(error, error.texts.output_is_directory, {{"what", what}, {"path", path}});
  if (kind == TargetKind::unknown ||
      (kind == TargetKind::other && ::access(path.c_str(), W_OK) != 0) ||
      (kind == TargetKind::regular && is_read_only(path)))
    return bad(error, error.texts.output_not_writable, {{"what", what}, {"path", path}});
  if (kind == TargetKind::other) return Parsed::ok;
  fs::path directory = fs::path(path).parent_path();
  if (directory.empty()) directory = ".";
  const std::string directory_name = directory.string();
  if (!fs::is_directory(directory, code))
    return bad(error, error.texts.output_no_directory,
               {{"what", what}, {"path", path}, {"directory", directory_name}});
  if (::access(directory.c_str(), W_OK | X_OK) != 0)
    return bad(error, error.texts.output_directory_not_writable,
               {{"what", what}, {"path", path}, {"directory", directory_name}});
  return Parsed::ok;
}

// An output that is the key script being run would lose it; the same file under another
// name (a link) is the same file.
Parsed check_not_over_keys(std::string_view what, const std::string& path, const HostOptions& host,
                           Refusal& error) {
  std::error_code code;
  if (host.keys_path.empty() || !std::filesystem::equivalent(path, host.keys_path, code))
    return Parsed::ok;
  return bad(error, error.texts.output_over_keys,
             {{"what", what}, {"path", path}, {"keys", host.keys_path}});
}

Parsed check_outputs(const HostOptions& host, Refusal& error) {
  const CommandLineTexts& texts = error.texts;
  std::vector<std::pair<std::string_view, const std::string*>> outputs{{
      {texts.screenshot_name, &host.screenshot_path},
      {texts.transcript_name, &host.transcript_path},
      {texts.port_trace_name, &host.port_trace_path},
      {texts.frame_store_name, &host.frame_store_path},
      {texts.guide_log_name, &host.guide_log_path},
      {texts.record_name, &host.record_path},
  }};
  for (const std::string& shot_path : host.key_script.shot_paths)
    outputs.emplace_back(texts.script_screenshot_name, &shot_path);
  for (const auto& [what, path] : outputs) {
    if (path->empty()) continue;
    if (check_output_path(what, *path, error) == Parsed::bad ||
        check_not_over_keys(what, *path, host, error) == Parsed::bad)
      return Parsed::bad;
  }
  return Parsed::ok;
}

// The station keeps at most startup_name_limit characters of -lNAME; a longer name
// would be cut and then not found, so it is refused here with the limit named.
Parsed check_startup_name(const std::vector<std::string>& station_arguments, Refusal& error) {
  for (const std::string& argument : station_arguments) {
    if (argument.size() < 2 || argument[0] != '-' ||
        std::tolower(static_cast<unsigned char>(argument[1])) != 'l')
      continue;
    const size_t length = argument.size() - 2;
    if (length > startup_name_limit)
      return bad(
          error, error.texts.startup_name_too_long,
          {{"limit", std::to_string(startup_name_limit)}, {"length", std::to_string(length)}});
  }
  return Parsed::ok;
}

// Host options that the real board cannot run with.
void refuse_real_board_mixes(CommandLine& line) {
  if (line.host.board != BoardKind::ports) return;
  const CommandLineTexts& texts = line.host.messages->command_line;
  if (!line.host.frame_store_path.empty()) {
    line.action = CommandAction::reject;
    line.error = texts.frame_store_needs_sim;
  }
  // On virtual time every wait ends at once: a real chip would not be exposed, its
  // shutter would not settle and the mount would get no guide pulse.
  if (line.host.clock == ClockKind::virtual_time) {
    line.action = CommandAction::reject;
    line.error = texts.virtual_clock_needs_sim;
  }
}

}  // namespace

uint16_t station_board_base(const std::vector<std::string>& station_arguments) {
  return chosen_board_base(station_arguments).value_or(default_board_base);
}

CommandLine parse_command_line(const std::vector<std::string>& arguments,
                               const Messages& messages) {
  CommandLine line;
  line.host.messages = &messages;
  Refusal error{messages.command_line, line.error};
  bool sim_base = false;
  bool port_options_ended = false;
  for (const std::string& argument : arguments) {
    if (port_options_ended || argument.substr(0, 2) != "--") {
      line.station_arguments.push_back(argument);
    } else if (argument == "--") {
      port_options_ended = true;  // everything after goes to the station as it stands
    } else if (apply_long_option(argument, line, sim_base, error) == Parsed::bad) {
      line.action = CommandAction::reject;
      return line;
    }
  }
  line.host.board_base = station_board_base(line.station_arguments);
  if (!sim_base) line.host.sim.base = line.host.board_base;
  if (line.action != CommandAction::run) return line;  // --help and --version still answer
  refuse_real_board_mixes(line);
  if (line.action == CommandAction::run &&
      check_startup_name(line.station_arguments, error) == Parsed::bad)
    line.action = CommandAction::reject;
  return line;
}

void prepare_host_files(CommandLine& line) {
  if (line.action != CommandAction::run) return;
  HostOptions& host = line.host;
  const CommandLineTexts& texts = host.messages->command_line;
  ScriptError script_error;
  if (!host.keys_path.empty() &&
      load_key_script(host.keys_path, host.key_script, script_error) == ScriptLoad::failed) {
    line.action = CommandAction::reject;
    line.error = key_script_message(texts, script_error);
    return;
  }
  Refusal error{texts, line.error};
  if (check_outputs(host, error) == Parsed::bad) line.action = CommandAction::reject;
}

std::string version_text(const CommandLineTexts& texts) {
  return filled(texts.version, {{"program", texts.program_name}, {"version", CCD_VERSION}}) + "\n";
}

std::string usage_text(const CommandLineTexts& texts) {
  std::string text = filled(texts.usage, {{"program", texts.program_name}});
  text += sim_options_help_text(texts);
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text;
}

}  // namespace ccd
