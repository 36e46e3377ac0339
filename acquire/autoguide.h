#pragma once
// The autoguider: a box over a guide star, a calibration from its brightness, a dark
// reference and one-second guide cycles that pulse the four guide lines.
//
// Box geometry: the box covers frame X .. X + 7 and Y .. Y + 7. Its quadrants are
//   Q1 = higher X half, higher Y half    Q2 = higher X half, lower Y half
//   Q3 = lower X half, higher Y half     Q4 = lower X half, lower Y half
// so guide_error_1 > 0 means the star sits towards higher X (guide_axis1_plus must
// move it towards lower X) and guide_error_2 > 0 means towards higher Y
// (guide_axis2_plus must move it towards lower Y).

#include <array>
#include <cstdint>

#include "acquire/observing_aids.h"
#include "board/board.h"
#include "core/frames.h"

namespace ccd {

struct Station;

struct GuideState {
  int16_t box_x = 90;  // corner, kept in 1..157
  int16_t box_y = 90;  // corner, kept in 1..184
  uint16_t guide_intensity = 0;
  std::array<uint16_t, 4> guide_quadrants{};  // Q1..Q4
  std::array<uint16_t, 4> dark_quadrants{};   // R1..R4
  int16_t guide_error_1 = 0;
  int16_t guide_error_2 = 0;
  int16_t guide_steps = 20;
  std::array<int16_t, 4> pulse_counts{};  // axis1+, axis1-, axis2+, axis2-
  int16_t measure_x = 90;                 // box corner given to prepare_guide_box
  int16_t measure_y = 90;
  // Local background (per pixel) of the last measurement, and the calibration signal
  // (box light above the dark probe after 100 ms) of the last calibration.
  uint16_t box_background = 0;
  int32_t calibration_signal = 0;
  // The errors of the last cycles of the run, for the observing aids.
  GuideErrorHistory error_history;
  // Whether the frame's history already says that this run read the box into it. The
  // line goes in with the first pixel read, so a board that never answers adds none.
  bool box_in_history = false;
};

// The four guide lines in the order every guide step handles them; index i belongs
// to pulse_counts[i].
inline constexpr std::array<uint16_t, 4> guide_line_order = {guide_axis1_plus, guide_axis1_minus,
                                                             guide_axis2_plus, guide_axis2_minus};

inline constexpr int16_t guide_box_size = 8;
inline constexpr int32_t too_dim_limit = 100;
inline constexpr int32_t too_bright_limit = 65000;
inline constexpr int16_t guide_threshold = 40;
inline constexpr int16_t guide_cycle_steps = 20;
inline constexpr uint32_t guide_step_ms = 50;
inline constexpr uint32_t probe_time_ms = 100;
inline constexpr uint32_t shutter_settle_ms = 40;

// How an autoguiding run ended.
enum class GuideEnd { stopped, too_dim, too_bright, board_no_answer };

// What the calibration makes of the box light after the probe time.
enum class SignalVerdict { accepted, too_dim, too_bright };

void autoguide_command(Station& s);
GuideEnd autoguide(Station& s, int16_t x, int16_t y, Frame& frame);
void compute_guide_errors(GuideState& guide);
void prepare_guide_box(Station& s, int16_t x, int16_t y);
// Reads the 8 x 8 box given to prepare_guide_box from the chip (double sampled, into
// its own elements of frame) and leaves guide_intensity and Q1..Q4. On no_answer the
// previous measures are kept. The first pixel it reads into the frame after
// prepare_guide_box puts a line in the frame's history.
BoardResult measure_guide_box(Station& s, Frame& frame);

// The pure rules of the calibration, the box and the pulses.

// Light above the dark probe as a signed 32-bit difference, at least 1.
int32_t calibration_signal(uint16_t intensity, uint16_t dark_probe);
// All the light the box took above the dark: the signal above the box's own edge, and
// the edge's rise over the dark probe's in each of its 64 pixels. A box flooded to its
// edge (a star far too bright for it, or a bright sky) has almost no light above the
// edge, yet its pixels fill long before a cycle ends.
int32_t box_light_above_dark(int32_t signal, uint16_t background, uint16_t dark_background);
// Too bright when all the light passes the limit, else too dim when the signal is
// below its limit.
SignalVerdict judge_calibration_signal(int32_t signal, int32_t light);
// 65000 / (2 x signal), limited to 1..20: the last steps of a cycle that collect light.
int16_t guide_steps_for_signal(int32_t signal);
// Keeps a box of the given extents inside the 165 x 192 frame (corner at least 1).
void keep_box_inside(int16_t& x, int16_t& y, int16_t x_extent, int16_t y_extent);
// Moves the box corner for an arrow key; the axes follow the display mode, because
// the 256-colour screen shows frame X downwards and Y across.
void move_box_for_key(int16_t& x, int16_t& y, int key, int16_t mode256);
// Pulse counts of the next cycle from the guide errors: guide_factor for the line of
// each error's sign when its size is above guide_threshold, else 0.
void set_pulse_counts(GuideState& guide, int16_t guide_factor);
// Sums the box pixels held in frame (corner x, y) above a local background, the
// median of the 28 edge pixels of the box: guide_intensity (saturated at 65535),
// Q1..Q4 (each at least 0) and box_background.
void sum_guide_box(GuideState& guide, const Frame& frame, int16_t x, int16_t y);

}  // namespace ccd
