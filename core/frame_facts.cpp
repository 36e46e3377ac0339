#include "core/frame_facts.h"

#include <utility>

namespace ccd {

std::string_view role_name(FrameRole role) {
  switch (role) {
    case FrameRole::light: return "LIGHT";
    case FrameRole::bias: return "BIAS";
    case FrameRole::dark: return "DARK";
    case FrameRole::flat: return "FLAT";
  }
  return "LIGHT";
}

KnownFacts all_known(bool cooler_on) {
  KnownFacts known;
  known.exposure_time = true;
  known.start = true;
  known.role = true;
  known.instrument = true;
  known.board = true;
  known.cooler = true;
  known.cooler_minutes = cooler_on;
  known.antibloom = true;
  return known;
}

void add_history(FrameFacts& facts, std::string line) { facts.history.push_back(std::move(line)); }

}  // namespace ccd
