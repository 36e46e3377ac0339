#include "display/live_cells.h"

#include <algorithm>

#include "display/render.h"

namespace ccd {

namespace {

// Level 6q + r takes colour K[q] in every entry except the first r entries of the fill
// order, which take K[q + 1].
constexpr std::array<std::array<uint8_t, 6>, 16> build_live_dither_cells() {
  constexpr uint8_t colors[4] = {0, 8, 7, 15};
  constexpr int fill_order[6] = {2, 5, 1, 3, 4, 0};
  std::array<std::array<uint8_t, 6>, 16> cells{};
  for (int level = 0; level < 16; ++level) {
    const int q = level / 6;
    const int r = level % 6;
    for (auto& entry : cells[static_cast<size_t>(level)]) entry = colors[q];
    for (int i = 0; i < r; ++i) {
      cells[static_cast<size_t>(level)][static_cast<size_t>(fill_order[i])] = colors[q + 1];
    }
  }
  return cells;
}

}  // namespace

const std::array<std::array<uint8_t, 6>, 16> live_dither_cells = build_live_dither_cells();

namespace {

// The same cells as two screen rows of three pixels, row dy holding dx = 0, 1, 2, so
// that a cell goes to the screen in two row writes instead of six pixel writes (a
// full-frame live pass draws 31,680 cells).
using CellRows = std::array<std::array<uint8_t, 3>, 2>;

constexpr std::array<CellRows, 16> build_live_dither_rows() {
  const auto cells = build_live_dither_cells();
  std::array<CellRows, 16> rows{};
  for (size_t level = 0; level < rows.size(); ++level)
    for (size_t dx = 0; dx < 3; ++dx)
      for (size_t dy = 0; dy < 2; ++dy) rows[level][dy][dx] = cells[level][2 * dx + dy];
  return rows;
}

constexpr std::array<CellRows, 16> live_dither_rows = build_live_dither_rows();

}  // namespace

// The planar write of each pixel, as the frame drawing makes it.
void live_cell_16(Screen& screen, int x, int y, int level) {
  const CellRows& rows = live_dither_rows[static_cast<size_t>(std::clamp(level, 0, 15))];
  screen.gfx.put_row_direct(3 * x, 2 * y, rows[0].data(), 3);
  screen.gfx.put_row_direct(3 * x, 2 * y + 1, rows[1].data(), 3);
}

void live_cell_256(Screen& screen, int x, int y, int level) {
  put_pixel_bgi(screen, y, x, 192 + level / 4);
}

void ScreenLiveSink::draw_cells(std::span<const LiveCell> cells, int16_t mode256) {
  if (mode256 == 1) {
    for (const LiveCell& c : cells) live_cell_256(screen_, c.x, c.y, c.level);
  } else {
    for (const LiveCell& c : cells) live_cell_16(screen_, c.x, c.y, c.level);
  }
}

}  // namespace ccd
