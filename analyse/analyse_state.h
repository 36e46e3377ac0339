#pragma once
// State of the analysis tools: the shared plot buffer and the tools' cursors, kept
// between uses for the whole run.

#include <array>
#include <cstdint>

namespace ccd {

struct ImagePoint {
  int16_t x = 90;
  int16_t y = 90;
};

struct AnalyseState {
  std::array<int16_t, 192> plot_buffer{};
  ImagePoint x_scan_cursor;
  ImagePoint y_scan_cursor;
  ImagePoint measure_cursor;
};

}  // namespace ccd
