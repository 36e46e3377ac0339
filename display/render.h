#pragma once
// Drawing a frame on the screen in either display mode, the view flags and the
// image-overdrawn protocol. The picture only: the board's frame-store copy and the
// message around a redraw belong to the station.

#include <array>
#include <cstdint>

#include "core/frames.h"
#include "display/screen.h"

namespace ccd {

// The frame as it is, the view flags reset; an overdrawn picture is cleared first.
void draw_frame(Screen& screen, const Frame& frame);
// The frame with the view flags as they stand (flips, negation), overdrawing removed.
void redraw_frame(Screen& screen, const Frame& frame);
// Everything left of the menu panel, in black.
void clear_image_area(Screen& screen);
void plot_cell_dither(Screen& screen, int16_t a, int16_t b, int16_t level);
void plot_cell_palette(Screen& screen, int16_t a, int16_t b, int16_t level);
void put_pixel_planar(Screen& screen, int x, int y, int color);
void put_pixel_bgi(Screen& screen, int x, int y, int color);

// The value a negated picture shows for v: 4095 - v, a value past 4095 (a flat frame's
// brightest pixels) counted as 4095, so that it is shown as black like full scale.
uint16_t negative_of(uint16_t v);

// The 19 dither cells of the 16-colour frame drawing, entries w0..w5.
extern const std::array<std::array<uint8_t, 6>, 19> dither_cells;

}  // namespace ccd
