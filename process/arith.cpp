// The frame operations as the station runs them: the arithmetic of frame_math with the
// status words in the message box, the calibration frames read from their fixed frame
// numbers, and the interactive choice of the stretch limits on the histogram.
#include "process/arith.h"

#include <string>
#include <utility>

#include "analyse/analyse.h"
#include "app/station.h"
#include "display/primitives.h"
#include "display/render.h"
#include "process/frame_math.h"
#include "process/stretch_limits.h"
#include "ui/keys.h"
#include "ui/text.h"

namespace ccd {

namespace {

Clipping clipping_setting(const Station& s) {
  return s.settings.clipping == 0 ? Clipping::off : Clipping::on;
}

}  // namespace

void copy_frame(Station& /*s*/, const Frame& source, Frame& dest) { copy_values(source, dest); }

void add_frames(Station& s, const Frame& source, Frame& dest) {
  show_processing(s.terminal);
  add_values(source, dest, clipping_setting(s));
  clear_message(s.terminal);
}

void subtract_frames(Station& s, const Frame& source, Frame& dest) {
  show_processing(s.terminal);
  subtract_values(source, dest, clipping_setting(s));
  clear_message(s.terminal);
}

void average_frames(Station& s, const Frame& source, Frame& dest) {
  show_processing(s.terminal);
  average_values(source, dest);
  clear_message(s.terminal);
}

namespace {

// A calibration frame that still holds what start-up put there (zeros, the neutral
// flat: never taken, loaded or worked on) changes nothing, so the history names only
// the calibration frames that hold something else.
bool holds_picture(const Station& s, int calibration_frame) {
  return s.frames.facts_of(calibration_frame).holds_picture();
}

std::string subtracted_line(const char* what, int frame) {
  return std::string(what) + " (frame " + std::to_string(frame) + ") subtracted";
}

std::string bias_subtracted_line() { return subtracted_line("bias", bias_frame); }

std::string flat_divided_line() {
  return "divided by the flat (frame " + std::to_string(flat_frame) + ")";
}

std::string flat_correction_history(const Station& s) {
  const bool bias = holds_picture(s, bias_frame);
  const bool flat = holds_picture(s, flat_frame);
  if (bias && flat) return bias_subtracted_line() + ", " + flat_divided_line();
  if (bias) return bias_subtracted_line();
  if (flat) return flat_divided_line();
  return "";
}

// The bias comes off a dark, a flat or an exposure with a difference below 0 floored at
// 0, whatever the Clipping setting says: a wrapped difference (4096 less a few counts)
// would turn the read noise below the bias into pixels near full scale.
void take_bias_off(Station& s, Frame& frame) {
  show_processing(s.terminal);
  subtract_values(s.frames[bias_frame], frame, Clipping::on);
  clear_message(s.terminal);
}

}  // namespace

void subtract_bias(Station& s, Frame& frame) {
  take_bias_off(s, frame);
  if (holds_picture(s, bias_frame)) s.frames.add_history_of(frame, bias_subtracted_line());
}

void flat_correct(Station& s, Frame& frame) {
  take_bias_off(s, frame);
  show_processing(s.terminal);
  divide_by_flat(frame, s.frames[flat_frame]);
  if (std::string line = flat_correction_history(s); !line.empty())
    s.frames.add_history_of(frame, std::move(line));
  show_ready(s.terminal);
}

void thermal_correct(Station& s, Frame& frame) {
  show_processing(s.terminal);
  subtract_thermal(frame, s.frames[thermal_frame]);
  if (holds_picture(s, thermal_frame)) {
    s.frames.add_history_of(frame, subtracted_line("dark", thermal_frame));
  }
  show_ready(s.terminal);
}

void log_rescale(Station& s, Frame& frame) {
  show_processing(s.terminal);
  log_values(frame);
  s.frames.add_history_of(frame, "log rescale");
  clear_message(s.terminal);
}

void stretch_linear(Station& s, Frame& frame, uint16_t high, uint16_t low) {
  show_processing(s.terminal);
  stretch_values(frame, high, low);
  s.frames.add_history_of(
      frame, "linear stretch from " + std::to_string(low) + " to " + std::to_string(high));
  clear_message(s.terminal);
}

namespace {

void show_stretch_strip(Station& s, const Frame& frame) {
  show_histogram(s, frame);
  fill_box(s.screen, 0, s.screen.display.plot_baseline, s.screen.display.screen_max_x,
           static_cast<int16_t>(s.screen.display.screen_max_y + 1), 0);
  draw_wedge(s.screen);
}

void mark_limits(Station& s, const StretchLimits& limits, int16_t color) {
  const auto y = static_cast<int16_t>(s.screen.display.plot_baseline + 1);
  mark_up_arrow(s.screen, static_cast<int16_t>(limits.high * s.screen.display.bar_width), y, color);
  mark_up_arrow(s.screen, static_cast<int16_t>(limits.low * s.screen.display.bar_width), y, color);
}

constexpr int16_t marker_color = 14;

}  // namespace

void stretch_interactive(Station& s, Frame& frame) {
  StretchLimits limits;
  show_stretch_strip(s, frame);
  show_message(s.terminal, s.text.stretch_first);
  for (;;) {
    mark_limits(s, limits, marker_color);
    const int key = wait_key(s.terminal);
    mark_limits(s, limits, 0);
    switch (apply_stretch_key(limits, key)) {
      case StretchStep::apply:
        stretch_linear(s, frame, static_cast<uint16_t>(limits.high * stretch_bin_values),
                       static_cast<uint16_t>(limits.low * stretch_bin_values));
        draw_frame(s, frame);
        return;
      case StretchStep::cancel:
        redraw_frame(s, frame);  // the values are untouched
        return;
      case StretchStep::switched:
        show_message(s.terminal, limits.moving_high ? s.text.stretch_high : s.text.stretch_low);
        break;
      case StretchStep::keep_going: break;
    }
  }
}

}  // namespace ccd
