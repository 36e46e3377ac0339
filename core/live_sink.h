#pragma once
// Where a live readout's picture goes. The board driver reads the chip and fills the
// board's frame store; what the screen shows of each pixel is drawn by whoever
// implements this sink, one chip line at a time, so a pass costs one call a line.

#include <cstdint>
#include <span>

namespace ccd {

// One pixel of a live pass: image position, its display level (0..255 in 256-colour
// operation, 0..15 otherwise) and the sample it was made from.
struct LiveCell {
  int16_t x = 0;
  int16_t y = 0;
  int16_t level = 0;
  int16_t sample = 0;
};

class LiveSink {
 public:
  virtual ~LiveSink() = default;
  // The cells of one chip line in the order they were read, without those the board
  // kept to its frame store; mode256 is the display mode the readout was given.
  virtual void draw_cells(std::span<const LiveCell> cells, int16_t mode256) = 0;
  // The cells of the line that the board kept to its frame store (status bit 0x01):
  // read like the others but not to be drawn. A screen has nothing to do with them.
  virtual void keep_cells(std::span<const LiveCell> /*cells*/) {}
};

}  // namespace ccd
