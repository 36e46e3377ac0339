// libFuzzer target: any bytes as ccdstation's arguments, split at NUL bytes. The
// command line is either refused with a reason or gives a run on one of the board's
// four bases, taken by the station's own rule; the Portuguese program decides the
// same. (The files it names are not touched.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/command_line.h"

namespace {

std::vector<std::string> split_at_nul(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      arguments.emplace_back();
    else
      arguments.back() += static_cast<char>(data[i]);
  }
  return arguments;
}

bool is_board_base(uint16_t base) {
  return base == 0x120 || base == 0x130 || base == 0x320 || base == 0x330;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> arguments = split_at_nul(data, size);
  const ccd::CommandLine line = ccd::parse_command_line(arguments, ccd::messages_en);
  const ccd::CommandLine line_pt = ccd::parse_command_line(arguments, ccd::messages_pt);
  if (line_pt.action != line.action) std::abort();
  if (line.action == ccd::CommandAction::reject) {
    if (line.error.empty() || line_pt.error.empty()) std::abort();
    return 0;
  }
  if (!is_board_base(line.host.board_base)) std::abort();
  if (ccd::station_board_base(line.station_arguments) != line.host.board_base) std::abort();
  // --help and --version answer whatever else is given; a run never mixes the real board
  // with what it cannot take.
  if (line.action != ccd::CommandAction::run) return 0;
  if (line.host.board == ccd::BoardKind::ports &&
      (!line.host.frame_store_path.empty() || line.host.clock == ccd::ClockKind::virtual_time))
    std::abort();
  return 0;
}
