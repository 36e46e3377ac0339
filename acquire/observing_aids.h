#pragma once
// The observing aids (--aids): while guiding, the two guide errors and their RMS over
// the last 20 cycles; in the focus loops, the peak value and the width (FWHM, in pixels)
// of the brightest star after each pass. Both are shown in the message box; without
// the aids nothing here runs and every screen stays as it is.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/frames.h"
#include "core/live_sink.h"

namespace ccd {

// The guide errors of the last cycles, for their RMS.
class GuideErrorHistory {
 public:
  static constexpr size_t cycles = 20;
  void add(int16_t error_1, int16_t error_2);
  double rms_1() const;
  double rms_2() const;
  // "--Guiding--" and under it the errors of the last cycle and their RMS, each row
  // narrower than the message box.
  std::string message(std::string_view guiding) const;

 private:
  // The entry of the last errors added; before the first add, one still 0.
  size_t last() const { return (next_ + cycles - 1) % cycles; }

  std::array<int16_t, cycles> errors_1_{};
  std::array<int16_t, cycles> errors_2_{};
  size_t count_ = 0;
  size_t next_ = 0;
};

struct StarMeasure {
  bool found = false;
  int16_t peak = 0;      // the brightest sample, in converter counts
  double fwhm_px = 0.0;  // full width at half maximum of the star around it
};

// The brightest pixel of a picture of samples (row after row, `width` samples a row)
// and the width of the star around it: from the second moments of the light above the
// background (the median) within 5 pixels, taking the star to be round and Gaussian; for
// a star wider than that, from its area at half maximum. None found when the brightest
// pixel stands less than five times the noise above the background (a flat or empty
// picture).
StarMeasure measure_brightest_star(std::span<const int16_t> samples, int width);

// A live sink that keeps every sample of a pass beside drawing it through another sink,
// so that the pass's star can be measured when it ends.
class FocusAidSink final : public LiveSink {
 public:
  explicit FocusAidSink(LiveSink& picture);
  void draw_cells(std::span<const LiveCell> cells, int16_t mode256) override;
  // Cells the board kept to its frame store are measured as drawn ones.
  void keep_cells(std::span<const LiveCell> cells) override;
  // The brightest star of the pass so far, measured over the part of the frame the pass
  // read (a sub-frame pass reads only its window); begin_pass forgets the last pass.
  // The first line a sub-frame pass reads holds the charge of the lines moved out
  // unread before its window, a streak of other stars: it is drawn but not measured.
  enum class FirstLine { clean, holds_skipped_lines };
  StarMeasure measure() const;
  void begin_pass(FirstLine first_line = FirstLine::clean);

 private:
  // The rectangle of the frame that the pass's cells fell in; empty before the first.
  struct Covered {
    int first_x = frame_x_size;
    int last_x = -1;
    int first_y = frame_y_size;
    int last_y = -1;
  };

  void cover(int x, int y);
  void keep_samples(std::span<const LiveCell> cells);

  LiveSink& picture_;
  std::vector<int16_t> samples_;
  Covered covered_;
  bool skip_first_line_ = false;
  int skipped_x_ = -1;  // the X of the line not measured; -1 for none
};

// "Peak" and "FWHM" rows of a measure, for the message box.
std::string focus_message(const StarMeasure& measure);

}  // namespace ccd
