// Entry point of ccdstation and ccdstation_pt: reads the command line, then runs the
// station in a window, headless, or in the web page.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/startup.h"
#include "app/station.h"
#include "host/command_line.h"
#include "host/headless_host.h"
#include "host/host_texts.h"
#include "host/key_recording.h"
#include "host/program_start.h"
#include "platform/atomic_file.h"
#if CCD_HAVE_WINDOW
#include "host/window_host.h"
#endif
#if CCD_HAVE_WEB
#include "host/web_host.h"
#endif

namespace {

#if CCD_LANGUAGE_PT
const ccd::Messages& station_messages = ccd::messages_pt;
#else
const ccd::Messages& station_messages = ccd::messages_en;
#endif
// The program's name and what it says on the command line.
const ccd::CommandLineTexts& program_texts = station_messages.command_line;

int run_host(const ccd::CommandLine& line, const std::string& program_path) {
  ccd::StationRunner run = [&](ccd::Platform& platform, ccd::PortBus& bus) {
    ccd::Station station(platform, bus, station_messages);
    station.options.simulated_board = line.host.board == ccd::BoardKind::sim;
    station.options.aids = line.host.aids;
    return ccd::run_station(station, program_path, line.station_arguments);
  };
#if CCD_HAVE_WEB
  return ccd::run_web(line.host, run);
#endif
#if CCD_HAVE_WINDOW
  if (!line.host.headless) return ccd::run_window(line.host, run);
#endif
  return ccd::run_headless(line.host, run);
}

// Prints the answer to --help or --version; a standard output that cannot take it (a
// full disk) makes the status 1, so that a script does not take a cut answer for whole.
int print_answer(const std::string& text) {
  const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
  return written ? 0 : 1;
}

int run_program(int argc, char** argv) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  ccd::KernelCalls kernel;
  ccd::ProgramStart start = ccd::start_program(arguments, station_messages, kernel);
  ccd::HostOptions& host = start.line.host;
  if (!host.record_path.empty())
    host.record_command =
        ccd::replay_command(program_texts.program_name, arguments, host.record_path);
  const ccd::CommandLine& line = start.line;
  switch (line.action) {
    case ccd::CommandAction::help: return print_answer(ccd::usage_text(program_texts));
    case ccd::CommandAction::version: return print_answer(ccd::version_text(program_texts));
    case ccd::CommandAction::reject:
      ccd::print_host_message(program_texts, line.error);
      return start.exit_status;
    case ccd::CommandAction::run: break;
  }
  return run_host(line, argc > 0 ? argv[0] : program_texts.program_name);
}

}  // namespace

int main(int argc, char** argv) {
  ccd::prepare_program_outputs();
  try {
    return run_program(argc, argv);
  } catch (const std::exception& failure) {
    // Nothing below throws on purpose; this only keeps an unforeseen failure (out of
    // memory) from ending the program without a word.
    ccd::print_host_message(program_texts, failure.what());
    return 1;
  }
}
