// The autoguider. The user places a box over a guide star; the program picks an
// integration time from the star's brightness, takes a dark reference with the
// shutter closed and then runs one-second cycles of twenty 50 ms steps: pulse the
// guide lines that the previous measurement asked for, let the chip collect light
// over the last guide_steps steps, read the box and turn the light in its quadrants
// into two guide errors.
#include "acquire/autoguide.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/station.h"
#include "board/readout.h"
#include "display/primitives.h"
#include "ui/keys.h"
#include "ui/text.h"

namespace ccd {

namespace {

// Box extents (X, Y) for setting 09 window_size 1..3; all three are 8 x 8.
constexpr std::array<std::array<int16_t, 2>, 3> guide_box_sizes = {{{8, 8}, {8, 8}, {8, 8}}};

constexpr int16_t quadrant_preset = 20;
constexpr int32_t error_limit = 127;
constexpr int32_t error_scale = 128;

void clear_ccd_twice(Board& board) {
  ccd_clear(board);
  ccd_clear(board);
}

// Switches off every guide line that is still on.
void release_guide_lines(Board& board) {
  for (uint16_t line : guide_line_order) {
    if (board.guide_word & line) guide_line_off(board, line);
  }
}

// Whatever the way out of a guide run (Esc, an alert, a silent board, Alt-X at the
// key poll), no guide line may be left driving the mount.
class GuideLinesReleased {
 public:
  explicit GuideLinesReleased(Board& board) : board_(board) {}
  GuideLinesReleased(const GuideLinesReleased&) = delete;
  GuideLinesReleased& operator=(const GuideLinesReleased&) = delete;
  ~GuideLinesReleased() { release_guide_lines(board_); }

 private:
  Board& board_;
};

// The board stopped answering in the middle of a measurement: shutter closed and
// every guide line off before the alert, which waits for the user.
GuideEnd board_lost(Station& s) {
  shutter_close(s.board);
  release_guide_lines(s.board);
  show_alert(s.terminal, s.text.board_no_answer);
  return GuideEnd::board_no_answer;
}

void show_box_position(Station& s, int16_t x, int16_t y) {
  char text[16];
  std::snprintf(text, sizeof text, position_format, x, y);
  show_message(s.terminal, text);
}

void xor_box_outline(Station& s, int16_t x, int16_t y, int16_t x_extent, int16_t y_extent) {
  xor_image_rect(s.screen, static_cast<int16_t>(x - 1), static_cast<int16_t>(y - 1),
                 static_cast<int16_t>(x_extent + 1), static_cast<int16_t>(y_extent + 1));
}

// One cycle's twenty 50 ms steps. The chip is cleared at steps 1 .. 19 - guide_steps,
// so it collects light over the last steps only. With pulses, every line whose count
// is at most the step is written off at that step (again at each later step).
void run_cycle_steps(Station& s, bool with_pulses) {
  GuideState& guide = s.guide;
  for (int16_t step = 1; step <= guide_cycle_steps; ++step) {
    s.clock().delay_ms(guide_step_ms);
    if (with_pulses) {
      for (size_t i = 0; i < guide_line_order.size(); ++i) {
        if (guide.pulse_counts[i] <= step) guide_line_off(s.board, guide_line_order[i]);
      }
    }
    if (step < guide_cycle_steps - guide.guide_steps) ccd_clear(s.board);
  }
}

// Probes the box in the dark and in the light and fixes guide_steps from the signal.
GuideEnd calibrate(Station& s, int16_t x, int16_t y, Frame& frame) {
  GuideState& guide = s.guide;
  show_message(s.terminal, s.text.calibrating);
  prepare_guide_box(s, x, y);
  clear_ccd_twice(s.board);
  s.clock().delay_ms(probe_time_ms);
  if (measure_guide_box(s, frame) != BoardResult::ok) return board_lost(s);
  const uint16_t dark_probe = guide.guide_intensity;
  const uint16_t dark_background = guide.box_background;
  shutter_open(s.board);
  s.clock().delay_ms(shutter_settle_ms);
  clear_ccd_twice(s.board);
  s.clock().delay_ms(probe_time_ms);
  if (measure_guide_box(s, frame) != BoardResult::ok) return board_lost(s);
  const int32_t signal = calibration_signal(guide.guide_intensity, dark_probe);
  guide.calibration_signal = signal;
  const SignalVerdict verdict = judge_calibration_signal(
      signal, box_light_above_dark(signal, guide.box_background, dark_background));
  if (verdict != SignalVerdict::accepted) {
    show_alert(s.terminal, verdict == SignalVerdict::too_dim ? s.text.too_dim : s.text.too_bright);
    shutter_close(s.board);
    return verdict == SignalVerdict::too_dim ? GuideEnd::too_dim : GuideEnd::too_bright;
  }
  guide.guide_steps = guide_steps_for_signal(signal);
  return GuideEnd::stopped;
}

// The quadrants after one cycle's integration with the shutter closed, then the
// shutter opened again for guiding.
GuideEnd take_dark_reference(Station& s, Frame& frame) {
  GuideState& guide = s.guide;
  shutter_close(s.board);
  s.clock().delay_ms(shutter_settle_ms);
  clear_ccd_twice(s.board);
  run_cycle_steps(s, false);
  if (measure_guide_box(s, frame) != BoardResult::ok) return board_lost(s);
  guide.dark_quadrants = guide.guide_quadrants;
  shutter_open(s.board);
  s.clock().delay_ms(shutter_settle_ms);
  ccd_clear(s.board);
  show_message(s.terminal, s.text.guiding);
  guide.pulse_counts = {};
  return GuideEnd::stopped;
}

enum class CycleEnd { go_on, esc_pressed, board_no_answer };

// The cycle's measure and the pulses it calls for, to the guide log when there is one.
void report_cycle(Station& s) {
  GuideLog* log = s.platform.guide_log;
  if (!log) return;
  const GuideState& guide = s.guide;
  GuideCycleReport report;
  report.time_us = s.clock().now_us();
  report.intensity = guide.guide_intensity;
  report.error_1 = guide.guide_error_1;
  report.error_2 = guide.guide_error_2;
  report.pulse_steps = guide.pulse_counts;
  report.box_x = guide.measure_x;
  report.box_y = guide.measure_y;
  log->record(report);
}

// "--Guiding--", with the aids the errors and their RMS under it.
void show_guiding(Station& s) {
  if (!s.options.aids) {
    show_message(s.terminal, s.text.guiding);
    return;
  }
  s.guide.error_history.add(s.guide.guide_error_1, s.guide.guide_error_2);
  show_message(s.terminal, s.guide.error_history.message(s.text.guiding));
}

// One guide cycle: the pulses of the previous measurement all start together, the
// steps run, the box is measured and the next pulses are set; a waiting key is read
// only here, at the end of the cycle.
CycleEnd guide_cycle(Station& s, Frame& frame) {
  GuideState& guide = s.guide;
  for (size_t i = 0; i < guide_line_order.size(); ++i) {
    if (guide.pulse_counts[i] > 0) guide_line_on(s.board, guide_line_order[i]);
  }
  run_cycle_steps(s, true);
  if (measure_guide_box(s, frame) != BoardResult::ok) return CycleEnd::board_no_answer;
  compute_guide_errors(guide);
  set_pulse_counts(guide, s.settings.guide_factor);
  report_cycle(s);
  show_guiding(s);
  if (key_waiting(s.terminal) && wait_key(s.terminal) == key::esc) return CycleEnd::esc_pressed;
  return CycleEnd::go_on;
}

int32_t limited_error(int32_t difference, int32_t total) {
  return std::clamp(difference * error_scale / total, -error_limit, error_limit);
}

uint16_t pixel_at(const Frame& frame, int x, int y) { return frame[frame_element(x, y)]; }

uint16_t median_of_box_edge(const Frame& frame, int16_t x, int16_t y) {
  std::array<uint16_t, 4 * (guide_box_size - 1)> edge{};
  size_t n = 0;
  for (int i = 0; i < guide_box_size - 1; ++i) {
    edge[n++] = pixel_at(frame, x + i, y);
    edge[n++] = pixel_at(frame, x + guide_box_size - 1, y + i);
    edge[n++] = pixel_at(frame, x + guide_box_size - 1 - i, y + guide_box_size - 1);
    edge[n++] = pixel_at(frame, x, y + guide_box_size - 1 - i);
  }
  const auto middle = edge.begin() + static_cast<std::ptrdiff_t>(edge.size() / 2);
  std::nth_element(edge.begin(), middle, edge.end());
  return *middle;
}

// Quadrant index 0..3 (Q1..Q4) of box offset (dx, dy).
size_t quadrant_of(int dx, int dy) {
  const bool high_x = dx >= guide_box_size / 2;
  const bool high_y = dy >= guide_box_size / 2;
  if (high_x) return high_y ? 0 : 1;
  return high_y ? 2 : 3;
}

// A line transfer adds the line's charge to whatever the
// serial register still holds, so before a line whose pixels are sampled the register
// must have been shifted far enough that its leftovers fall into elements that are
// shifted out unsampled.
constexpr int serial_elements = leading_elements + line_pixels;

void shift_pixels(Board& board, int count) {
  for (int i = 0; i < count; ++i) shift_pixel(board);
}

// Shifts that leave at most `unsampled` of `held` elements in the register.
int shifts_to_leave(int held, int unsampled) { return std::max(0, held - unsampled); }

// One line through the box: transfer it, shift up to the box's first pixel, sample
// the box's pixels, then shift on only as far as the next line needs. `skipped`
// pixels of the line leave the chip before the box (pixel j is frame Y = 191 - j).
// `pixels_read` counts the pixels written into the frame.
BoardResult read_box_line(Board& board, Frame& frame, int line_x, int skipped, bool last_line,
                          int& pixels_read) {
  transfer_line(board);
  shift_pixels(board, leading_elements + skipped);
  for (int i = 0; i < guide_box_size; ++i) {
    const int pixel_y = frame_y_size - 1 - (skipped + i);
    uint16_t& value = frame[frame_element(line_x, pixel_y)];
    if (read_double_sampled_pixel(board, value) != BoardResult::ok) return BoardResult::no_answer;
    ++pixels_read;
  }
  if (!last_line) {
    const int held = serial_elements - (leading_elements + skipped + guide_box_size);
    shift_pixels(board, shifts_to_leave(held, leading_elements + skipped));
  }
  return BoardResult::ok;
}

// Reads the box's 8 lines x 8 pixels from the chip into their frame elements. All 165
// lines are transferred, so the chip starts empty again for the next integration;
// only the box's pixels are sampled.
BoardResult read_box_from_ccd(Board& board, Frame& frame, int16_t x, int16_t y, int& pixels_read) {
  const bool reversed = lines_reversed(board);
  // Order A: the k-th line read is X = 164 - k; order B: X = k.
  const int first_line = reversed ? x : (ccd_lines - 1) - (x + guide_box_size - 1);
  const int skipped = (frame_y_size - 1) - (y + guide_box_size - 1);
  for (int k = 0; k < first_line; ++k) transfer_line(board);
  shift_pixels(board, shifts_to_leave(serial_elements, leading_elements + skipped));
  for (int i = 0; i < guide_box_size; ++i) {
    const int k = first_line + i;
    const int line_x = reversed ? k : (ccd_lines - 1) - k;
    if (read_box_line(board, frame, line_x, skipped, i == guide_box_size - 1, pixels_read) !=
        BoardResult::ok) {
      return BoardResult::no_answer;
    }
  }
  for (int k = first_line + guide_box_size; k < ccd_lines; ++k) transfer_line(board);
  return BoardResult::ok;
}

// With the aids the box stays drawn while guiding, so the star can be seen in it.
void guide_with_box_shown(Station& s, int16_t x, int16_t y, int16_t x_extent, int16_t y_extent) {
  if (s.options.aids) xor_box_outline(s, x, y, x_extent, y_extent);
  autoguide(s, x, y, s.active_frame());
  if (s.options.aids) xor_box_outline(s, x, y, x_extent, y_extent);
}

}  // namespace

BoardResult measure_guide_box(Station& s, Frame& frame) {
  Board& board = s.board;
  const int16_t x = s.guide.measure_x;
  const int16_t y = s.guide.measure_y;
  const uint16_t saved_control_word = begin_readout(board);
  int pixels_read = 0;
  const BoardResult result =
      end_readout(board, saved_control_word, read_box_from_ccd(board, frame, x, y, pixels_read));
  if (pixels_read > 0 && !s.guide.box_in_history) {
    s.frames.add_history_of(frame, "guide box at " + std::to_string(x) + "," + std::to_string(y) +
                                       " read by the autoguider");
    s.guide.box_in_history = true;
  }
  if (result == BoardResult::ok) sum_guide_box(s.guide, frame, x, y);
  return result;
}

int32_t calibration_signal(uint16_t intensity, uint16_t dark_probe) {
  const int32_t signal = int32_t{intensity} - int32_t{dark_probe};
  return signal < 1 ? 1 : signal;
}

int32_t box_light_above_dark(int32_t signal, uint16_t background, uint16_t dark_background) {
  const int32_t rise = std::max(0, int32_t{background} - int32_t{dark_background});
  return signal + guide_box_size * guide_box_size * rise;
}

SignalVerdict judge_calibration_signal(int32_t signal, int32_t light) {
  if (light > too_bright_limit) return SignalVerdict::too_bright;
  if (signal < too_dim_limit) return SignalVerdict::too_dim;
  return SignalVerdict::accepted;
}

int16_t guide_steps_for_signal(int32_t signal) {
  const int32_t steps = too_bright_limit / (2 * std::max<int32_t>(signal, 1));
  return static_cast<int16_t>(std::clamp<int32_t>(steps, 1, guide_cycle_steps));
}

void keep_box_inside(int16_t& x, int16_t& y, int16_t x_extent, int16_t y_extent) {
  if (x + x_extent >= frame_x_size) x = static_cast<int16_t>(frame_x_size - x_extent);
  if (x < 1) x = 1;
  if (y + y_extent >= frame_y_size) y = static_cast<int16_t>(frame_y_size - y_extent);
  if (y < 1) y = 1;
}

void move_box_for_key(int16_t& x, int16_t& y, int key, int16_t mode256) {
  int16_t& across = mode256 == 1 ? y : x;  // moved by Left and Right
  int16_t& down = mode256 == 1 ? x : y;    // moved by Up and Down
  switch (key) {
    case key::left: --across; break;
    case key::right: ++across; break;
    case key::up: --down; break;
    case key::down: ++down; break;
    default: break;
  }
}

void set_pulse_counts(GuideState& guide, int16_t guide_factor) {
  guide.pulse_counts = {};
  const int16_t e1 = guide.guide_error_1;
  const int16_t e2 = guide.guide_error_2;
  if (e1 >= 0 && e1 > guide_threshold) guide.pulse_counts[0] = guide_factor;
  if (e1 < 0 && -e1 > guide_threshold) guide.pulse_counts[1] = guide_factor;
  if (e2 >= 0 && e2 > guide_threshold) guide.pulse_counts[2] = guide_factor;
  if (e2 < 0 && -e2 > guide_threshold) guide.pulse_counts[3] = guide_factor;
}

void compute_guide_errors(GuideState& guide) {
  std::array<int32_t, 4> d{};
  for (size_t i = 0; i < d.size(); ++i) {
    d[i] = int32_t{guide.guide_quadrants[i]} - int32_t{guide.dark_quadrants[i]};
    if (d[i] < 1) d[i] = 1;
  }
  const int32_t total = d[0] + d[1] + d[2] + d[3];
  guide.guide_error_1 = static_cast<int16_t>(limited_error((d[0] + d[1]) - (d[2] + d[3]), total));
  guide.guide_error_2 = static_cast<int16_t>(limited_error((d[0] + d[2]) - (d[1] + d[3]), total));
}

void sum_guide_box(GuideState& guide, const Frame& frame, int16_t x, int16_t y) {
  const int32_t background = median_of_box_edge(frame, x, y);
  std::array<int32_t, 4> sums{};
  for (int dx = 0; dx < guide_box_size; ++dx) {
    for (int dy = 0; dy < guide_box_size; ++dy) {
      sums[quadrant_of(dx, dy)] += int32_t{pixel_at(frame, x + dx, y + dy)} - background;
    }
  }
  int32_t total = 0;
  for (size_t i = 0; i < sums.size(); ++i) {
    total += sums[i];
    guide.guide_quadrants[i] = static_cast<uint16_t>(std::clamp<int32_t>(sums[i], 0, 65535));
  }
  guide.guide_intensity = static_cast<uint16_t>(std::clamp<int32_t>(total, 0, 65535));
  guide.box_background = static_cast<uint16_t>(background);
}

void prepare_guide_box(Station& s, int16_t x, int16_t y) {
  // The menu keeps the corner inside the frame; a corner from anywhere else is held
  // there too, so the measurement never reaches outside the chip.
  keep_box_inside(x, y, guide_box_size, guide_box_size);
  s.guide.measure_x = x;
  s.guide.measure_y = y;
  s.guide.guide_quadrants.fill(quadrant_preset);
  s.guide.box_in_history = false;
}

GuideEnd autoguide(Station& s, int16_t x, int16_t y, Frame& frame) {
  GuideLinesReleased release(s.board);
  GuideEnd end = calibrate(s, x, y, frame);
  if (end != GuideEnd::stopped) return end;
  end = take_dark_reference(s, frame);
  if (end != GuideEnd::stopped) return end;
  s.guide.error_history = GuideErrorHistory{};
  for (;;) {
    const CycleEnd cycle = guide_cycle(s, frame);
    if (cycle == CycleEnd::board_no_answer) return board_lost(s);
    if (cycle == CycleEnd::esc_pressed) break;
  }
  shutter_close(s.board);
  return GuideEnd::stopped;
}

void autoguide_command(Station& s) {
  const size_t size_index = static_cast<size_t>(std::clamp<int>(s.settings.window_size, 1, 3) - 1);
  const int16_t x_extent = guide_box_sizes[size_index][0];
  const int16_t y_extent = guide_box_sizes[size_index][1];
  int16_t& x = s.guide.box_x;
  int16_t& y = s.guide.box_y;
  int key = 0;
  do {
    keep_box_inside(x, y, x_extent, y_extent);
    xor_box_outline(s, x, y, x_extent, y_extent);
    if (!key_waiting(s.terminal)) show_box_position(s, x, y);
    key = wait_key(s.terminal);
    xor_box_outline(s, x, y, x_extent, y_extent);
    move_box_for_key(x, y, key, s.screen.display.mode256);
    if (key == key::enter) guide_with_box_shown(s, x, y, x_extent, y_extent);
  } while (key != key::enter && key != key::esc);
  clear_message(s.terminal);
}

}  // namespace ccd
