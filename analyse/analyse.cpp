// The ANALYZE tools: histogram, line scans, flips and negation of the picture, the
// zoom window and the intensity of a square. None of them changes frame values.
#include "analyse/analyse.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/station.h"
#include "display/primitives.h"
#include "display/render.h"
#include "platform/keyboard.h"
#include "ui/keys.h"
#include "ui/text.h"

namespace ccd {

namespace {

constexpr int histogram_bins = 128;
constexpr int last_x = frame_x_size - 1;
constexpr int last_y = frame_y_size - 1;

template <typename... Args>
std::string formatted(const char* format, Args... args) {
  char text[96];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

uint16_t shown_value(const Station& s, uint16_t v) {
  return s.screen.view.negated ? negative_of(v) : v;
}

void step(int& coordinate, int delta) { coordinate = coordinate + delta; }

// The arrow keys move a cursor in their screen direction; the 256-colour picture is
// transposed, so there Up and Down change X and Left and Right change Y.
void move_by_key(const Station& s, ImagePoint& p, int key) {
  const bool transposed = s.screen.display.mode256 != 0;
  int& vertical = transposed ? p.x : p.y;
  int& horizontal = transposed ? p.y : p.x;
  switch (key) {
    case key::up: step(vertical, -1); break;
    case key::down: step(vertical, 1); break;
    case key::left: step(horizontal, -1); break;
    case key::right: step(horizontal, 1); break;
    default: break;
  }
}

void keep_on_frame(ImagePoint& p) {
  p.x = std::clamp<int>(p.x, 0, last_x);
  p.y = std::clamp<int>(p.y, 0, last_y);
}

// A plot or zoom drawn over the picture is taken away by drawing the frame again.
void remove_overdrawing(Station& s) {
  if (s.screen.view.image_overdrawn) redraw_frame(s, s.active_frame());
}

enum class ScanLine { along_x, along_y };

// The frame line that the screen shows under the marker: a flipped axis shows the
// mirrored line there.
int line_under_marker(int marked, int last, bool mirrored) {
  return mirrored ? last - marked : marked;
}

void plot_scan(Station& s, ScanLine line, const ImagePoint& p) {
  remove_overdrawing(s);
  const DisplayState& d = s.screen.display;
  if (line == ScanLine::along_x) {
    extract_x_profile(s, line_under_marker(p.y, last_y, s.screen.view.x_axis_flipped != 0));
    if (d.mode256)
      plot_rows(s.screen, frame_x_size, d.x_scale);
    else
      plot_columns(s.screen, frame_x_size, d.x_scale);
  } else {
    extract_y_profile(s, line_under_marker(p.x, last_x, s.screen.view.y_axis_flipped != 0));
    if (d.mode256)
      plot_columns(s.screen, frame_y_size, d.y_scale);
    else
      plot_rows(s.screen, frame_y_size, d.y_scale);
  }
}

// Moves the marker arrow with the cursor keys; Enter plots the line under it and
// leaves, Esc leaves without plotting.
void line_scan(Station& s, ScanLine line, ImagePoint& p) {
  remove_overdrawing(s);
  for (;;) {
    xor_arrow(s.screen, p.x, p.y);
    // A key typed ahead skips the message; the move is still made.
    if (!key_waiting(s.terminal)) {
      if (line == ScanLine::along_x)
        show_message(s.terminal, formatted(x_scan_format, p.y));
      else
        show_message(s.terminal, formatted(y_scan_format, p.x));
    }
    const int key = wait_key(s.terminal);
    xor_arrow(s.screen, p.x, p.y);
    if (key == key::enter) plot_scan(s, line, p);
    move_by_key(s, p, key);
    keep_on_frame(p);
    if (key == key::esc || key == key::enter) return;
  }
}

// The square of side size starting at p stays on the frame, never touching X = 0 or
// Y = 0, so the outline just outside it is always on the picture.
void keep_square_on_frame(ImagePoint& p, int size) {
  if (p.x + size >= frame_x_size) p.x = frame_x_size - size;
  if (p.x < 1) p.x = 1;
  if (p.y + size >= frame_y_size) p.y = frame_y_size - size;
  if (p.y < 1) p.y = 1;
}

void xor_square_outline(Station& s, const ImagePoint& p, int size) {
  const auto side = size + 1;
  xor_image_rect(s.screen, p.x - 1, p.y - 1, side, side);
}

void report_intensity(Station& s, const ImagePoint& p, int size) {
  const int32_t total = sum_square(s, s.active_frame(), p.x, p.y, p.x + size - 1, p.y + size - 1);
  const char* format = s.screen.display.mode256 ? intensity_result_256 : s.text.intensity_result_16;
  show_message(s.terminal, formatted(format, p.x, p.y, static_cast<long>(total)));
}

void plot_zoomed_value(Screen& screen, int a, int b, int level) {
  const PlotCellFn plot = screen.display.plot_cell;
  plot(screen, a, b, level);
  plot(screen, a + 1, b, level);
  plot(screen, a, b + 1, level);
  plot(screen, a + 1, b + 1, level);
}

// The window as seen on the screen: a flipped axis walks the mirrored range downwards.
struct ZoomWalk {
  int x_from, x_to, x_step, y_from, y_to, y_step;
};

ZoomWalk zoom_walk(const Station& s, const ZoomWindow& w) {
  ZoomWalk z{w.x_from, w.x_to, 1, w.y_from, w.y_to, 1};
  if (s.screen.view.y_axis_flipped) {
    z.x_from = last_x - z.x_from;
    z.x_to = last_x - z.x_to;
    z.x_step = -1;
  }
  if (s.screen.view.x_axis_flipped) {
    z.y_from = last_y - z.y_from;
    z.y_to = last_y - z.y_to;
    z.y_step = -1;
  }
  return z;
}

// The shown values of one frame line, 0..last along it, into plot_buffer as heights
// (value / 16, at most 255); a flipped picture lists them from the far end, as they are
// drawn. A value past 4095 (a flat frame's brightest pixels) gets the full bar, which
// ends inside the image area.
constexpr int max_bar = 255;

template <typename ElementAt>
void extract_profile(Station& s, int last, bool flipped, ElementAt element_at) {
  const Frame& frame = s.active_frame();
  for (int i = 0; i <= last; ++i) {
    const uint16_t v = shown_value(s, frame[element_at(i)]);
    const int index = flipped ? last - i : i;
    s.screen.plot_buffer[static_cast<size_t>(index)] =
        static_cast<int16_t>(std::min(v >> 4, max_bar));
  }
}

// One axis of a measured square, low..high inclusive.
struct SquareRange {
  int low = 0;
  int high = 0;
};

SquareRange shown_range(int from, int to, int last, bool mirrored) {
  SquareRange range{from, to};
  if (mirrored) range = {last - to, last - from};
  return {std::max(range.low, 0), std::min(range.high, last)};
}

}  // namespace

void compute_histogram(Station& s, const Frame& frame) {
  // Four interleaved sets of counts, so that a frame of one value does not make every
  // count wait for the one before it.
  std::array<std::array<uint16_t, histogram_bins>, 4> counts{};
  auto bin = [](uint16_t v) { return std::min<size_t>(v >> 5, histogram_bins - 1); };
  for (size_t i = 0; i < frame.size(); i += 4) {
    ++counts[0][bin(frame[i])];
    ++counts[1][bin(frame[i + 1])];
    ++counts[2][bin(frame[i + 2])];
    ++counts[3][bin(frame[i + 3])];
  }
  for (size_t b = 0; b < histogram_bins; ++b) {
    const int c = std::max(counts[0][b] + counts[1][b] + counts[2][b] + counts[3][b], 2);
    s.screen.plot_buffer[b] = static_cast<int16_t>(std::log10(c) * 80.0 - 19.0);
  }
}

void show_histogram(Station& s, const Frame& frame) {
  compute_histogram(s, frame);
  remove_overdrawing(s);
  plot_columns(s.screen, histogram_bins, s.screen.display.bar_width);
}

void extract_x_profile(Station& s, int y) {
  extract_profile(s, last_x, s.screen.view.y_axis_flipped != 0,
                  [y](int x) { return frame_element(x, y); });
}

void extract_y_profile(Station& s, int x) {
  extract_profile(s, last_y, s.screen.view.x_axis_flipped != 0,
                  [x](int y) { return frame_element(x, y); });
}

void x_line_scan(Station& s) { line_scan(s, ScanLine::along_x, s.analyse.x_scan_cursor); }

void y_line_scan(Station& s) { line_scan(s, ScanLine::along_y, s.analyse.y_scan_cursor); }

void toggle_x_axis_flip(Station& s, const Frame& frame) {
  s.screen.view.x_axis_flipped = s.screen.view.x_axis_flipped ? 0 : 1;
  redraw_frame(s, frame);
}

void toggle_y_axis_flip(Station& s, const Frame& frame) {
  s.screen.view.y_axis_flipped = s.screen.view.y_axis_flipped ? 0 : 1;
  redraw_frame(s, frame);
}

void toggle_negate(Station& s, const Frame& frame) {
  s.screen.view.negated = s.screen.view.negated ? 0 : 1;
  redraw_frame(s, frame);
}

void show_zoom_window(Station& s, int window, const Frame& frame) {
  if (window <= 0 || window >= static_cast<int>(zoom_windows.size())) {
    // Window 0 takes away an earlier zoom or plot.
    if (window == 0 && s.screen.view.image_overdrawn) redraw_frame(s, frame);
    return;
  }
  if (!s.screen.display.plot_cell) return;
  clear_image_area(s.screen);
  const ZoomWalk z = zoom_walk(s, zoom_windows[static_cast<size_t>(window)]);
  const DisplayState& d = s.screen.display;
  fill_box(s.screen, 165 * d.x_scale - 10, 0, 165 * d.x_scale, 192 * d.y_scale, 0);
  int a = 0;
  for (int x = z.x_from; x != z.x_to; x = x + z.x_step) {
    int b = 0;
    for (int y = z.y_from; y != z.y_to; y = y + z.y_step) {
      const uint16_t v = shown_value(s, frame[frame_element(x, y)]);
      const auto level = v / static_cast<uint16_t>(d.level_divisor);
      plot_zoomed_value(s.screen, a, b, level);
      b = b + 2;
    }
    a = a + 2;
  }
  s.screen.view.image_overdrawn = 1;
}

int32_t sum_square(const Station& s, const Frame& frame, int x1, int y1, int x2, int y2) {
  // Mirror the ranges so the sum covers what the screen shows inside the square, and
  // count only pixels of the frame: a range reaching past it is cut at its edge.
  const SquareRange xs = shown_range(x1, x2, last_x, s.screen.view.y_axis_flipped != 0);
  const SquareRange ys = shown_range(y1, y2, last_y, s.screen.view.x_axis_flipped != 0);
  int32_t total = 0;
  for (int x = xs.low; x <= xs.high; ++x) {
    for (int y = ys.low; y <= ys.high; ++y) total += frame[frame_element(x, y)];
  }
  return total;
}

void measure_intensity(Station& s) {
  const int size = s.settings.square_size;
  ImagePoint& p = s.analyse.measure_cursor;
  remove_overdrawing(s);
  for (;;) {
    keep_square_on_frame(p, size);
    xor_square_outline(s, p, size);
    if (!key_waiting(s.terminal)) show_message(s.terminal, formatted(position_format, p.x, p.y));
    const int key = wait_key(s.terminal);
    xor_square_outline(s, p, size);
    if (key == key::enter) {
      report_intensity(s, p, size);
      return;
    }
    if (key == key::esc) return;
    move_by_key(s, p, key);
  }
}

}  // namespace ccd
