#pragma once
// The --sim-... command-line settings of the simulated camera.

#include <string>
#include <string_view>

#include "camsim/sim_board.h"

namespace ccd {

// name is the part after "--sim-" and before "=", value the part after "=".
// Returns false with a message in error when the name is unknown or the value bad.
bool parse_sim_option(std::string_view name, std::string_view value, SimConfig& config,
                      std::string& error);
// One line per option, for --help.
std::string sim_options_help();

}  // namespace ccd
