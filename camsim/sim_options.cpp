// Placeholder; replaced by the real option table.
#include "camsim/sim_options.h"

namespace ccd {

bool parse_sim_option(std::string_view name, std::string_view, SimConfig&, std::string& error) {
  error = "unknown simulator option --sim-" + std::string(name);
  return false;
}

std::string sim_options_help() { return {}; }

}  // namespace ccd
