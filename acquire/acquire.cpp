// The commands that take pictures: the three calibration frames (bias, flat, thermal),
// "Make exposure" with its corrections and stretch, the two live focus loops, and the
// flat and thermal corrections of the active frame.
//
// A readout the board never finishes (absent or stuck board) stops the command with an
// alert; the frame being read keeps its previous contents and the calibration steps
// that would have used the readout are skipped.
#include "acquire/acquire.h"

#include <cstdio>
#include <string>
#include <utility>

#include "acquire/observing_aids.h"
#include "app/station.h"
#include "board/readout.h"
#include "display/live_cells.h"
#include "process/arith.h"
#include "process/frame_math.h"
#include "ui/keys.h"
#include "ui/text.h"

namespace ccd {

namespace {

// Exposures longer than 5 s end with the completion tune.
constexpr int32_t long_exposure_hundredths = 500;

std::string seconds_text(int32_t hundredths) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", hundredths / 100.0);
  return text;
}

// The facts of a frame just read from the chip: what it is, how long it collected
// light (or dark charge) from when, and the state of the camera at that moment.
void record_exposure(Station& s, const Frame& frame, FrameRole role, int32_t exposure_hundredths,
                     uint64_t start_us) {
  const int number = s.frames.number_of(frame);
  if (number == 0) return;
  FrameFacts facts;
  facts.role = role;
  facts.exposed = true;
  facts.exposure_hundredths = exposure_hundredths;
  facts.start_utc_us = s.clock().utc_us(start_us);
  facts.cooler_on = s.settings.cooler != 0;
  if (facts.cooler_on && start_us >= s.cooler_on_at_us)
    facts.cooler_minutes = static_cast<double>(start_us - s.cooler_on_at_us) / 60e6;
  facts.antibloom_on = s.settings.antibloom != 0;
  facts.simulated_board = s.options.simulated_board;
  facts.known = all_known(facts.cooler_on);
  add_history(facts, std::string(role_name(role)) + " " + seconds_text(exposure_hundredths) +
                         " read from the chip");
  s.frames.facts_of(number) = std::move(facts);
}

BoardResult read_frame_or_alert(Station& s, Frame& frame) {
  const BoardResult result = ccd_read_frame(s.board, frame);
  if (result == BoardResult::no_answer) show_alert(s.terminal, s.text.board_no_answer);
  return result;
}

using LiveReadout = BoardResult (*)(Board&, LiveSink&, int16_t);

// One exposure and its live readout into the sink.
BoardResult focus_pass(Station& s, LiveReadout live_readout, LiveSink& sink,
                       ExposureProgress& progress) {
  shuttered_exposure(s.board, s.settings.focus_time, progress);
  // Scale and offset are read on every pass so that a change shows on the next one.
  s.board.live_offset = static_cast<int16_t>(s.settings.focus_offset * 4);
  s.board.live_shift = s.settings.focus_scale;
  return live_readout(s.board, sink, s.screen.display.mode256);
}

void focus_loop(Station& s, LiveReadout live_readout) {
  ExposureDisplay progress(s.terminal);
  ScreenLiveSink live_picture(s.screen);
  // With the aids the pass's samples are kept as well, to measure its brightest star.
  FocusAidSink measured_picture(live_picture);
  LiveSink& sink = s.options.aids ? static_cast<LiveSink&>(measured_picture) : live_picture;
  apply_antibloom(s.board, s.settings.antibloom, false);
  // The keyboard is looked at only between passes: a key pressed during a pass ends
  // the loop after that pass's readout.
  while (!key_waiting(s.terminal)) {
    if (s.options.aids)
      measured_picture.begin_pass(live_readout == &live_sub_frame
                                      ? FocusAidSink::FirstLine::holds_skipped_lines
                                      : FocusAidSink::FirstLine::clean);
    if (focus_pass(s, live_readout, sink, progress) == BoardResult::no_answer) {
      show_alert(s.terminal, s.text.board_no_answer);
      break;
    }
    if (s.options.aids) show_message(s.terminal, focus_message(measured_picture.measure()));
  }
  flush_keys(s.terminal);
}

}  // namespace

BoardResult expose_frame(Station& s, Frame& frame, int32_t exposure_hundredths, FrameRole role) {
  show_exposing(s.terminal);
  ExposureDisplay progress(s.terminal);
  const uint64_t start_us = s.clock().now_us();
  shuttered_exposure(s.board, exposure_hundredths, progress);
  if (read_frame_or_alert(s, frame) == BoardResult::no_answer) return BoardResult::no_answer;
  record_exposure(s, frame, role, exposure_hundredths, start_us);
  if (exposure_hundredths > long_exposure_hundredths) beep_done(s.terminal);
  return BoardResult::ok;
}

void get_bias_data(Station& s) {
  show_processing(s.terminal);
  const uint64_t start_us = s.clock().now_us();
  ccd_clear(s.board);  // the shutter stays closed: no light, no exposure time
  if (read_frame_or_alert(s, s.frames[bias_frame]) == BoardResult::no_answer) return;
  record_exposure(s, s.frames[bias_frame], FrameRole::bias, 0, start_us);
  show_ready(s.terminal);
}

void get_flat_field(Station& s) {
  Frame& flat = s.frames[flat_frame];
  if (expose_frame(s, flat, s.settings.flat_exposure, FrameRole::flat) == BoardResult::no_answer)
    return;
  FrameFacts& facts = s.frames.facts_of(flat_frame);
  show_processing(s.terminal);
  subtract_bias(s, flat);
  if (normalise_flat(flat) == FlatScaling::blank) {
    // The flat holds the neutral 2048 of start-up again, and like it is not named in the
    // history of the frames it corrects: the alert says it is not used.
    facts = FrameFacts{};
    show_alert(s.terminal, s.text.flat_blank);
    return;
  }
  add_history(facts, "scaled to a mean of 2048");
  show_ready(s.terminal);
}

void get_therm_data(Station& s) {
  Frame& thermal = s.frames[thermal_frame];
  show_exposing(s.terminal);
  const uint64_t start_us = s.clock().now_us();
  ccd_clear(s.board);
  ExposureDisplay progress(s.terminal);
  // The shutter stays closed: the chip integrates in the dark.
  integrate(s.board, s.settings.therm_exposure, progress);
  if (read_frame_or_alert(s, thermal) == BoardResult::no_answer) return;
  record_exposure(s, thermal, FrameRole::dark, s.settings.therm_exposure, start_us);
  show_processing(s.terminal);
  subtract_bias(s, thermal);
  show_ready(s.terminal);  // no completion tune for a thermal frame, whatever its length
}

void make_exposure(Station& s) {
  Frame& frame = s.active_frame();
  if (expose_frame(s, frame, s.settings.exposure_time, FrameRole::light) == BoardResult::no_answer)
    return;
  const uint8_t mode = s.settings.adjust_mode;
  // Dark first: the flat correction's bias subtraction then completes it, since the
  // thermal frame already had the bias taken off.
  if (mode == adjust_therm) {
    show_processing(s.terminal);
    thermal_correct(s, frame);
    show_ready(s.terminal);
  }
  if (mode == adjust_flat || mode == adjust_therm) {
    show_processing(s.terminal);
    flat_correct(s, frame);
    show_ready(s.terminal);
  }
  draw_frame(s, frame);
  if (s.settings.auto_stretch == 1) {
    show_processing(s.terminal);
    stretch_interactive(s, frame);
    show_ready(s.terminal);
  }
}

void full_frame_focus(Station& s) { focus_loop(s, live_full_frame); }

void subframe_focus(Station& s) { focus_loop(s, live_sub_frame); }

void flat_adjust_active(Station& s) { flat_correct(s, s.active_frame()); }

void therm_adjust_active(Station& s) { thermal_correct(s, s.active_frame()); }

}  // namespace ccd
