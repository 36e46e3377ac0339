#include "host/guide_log_file.h"

#include <algorithm>
#include <cstdio>

#include "camsim/sim_board.h"

namespace ccd {

namespace {

constexpr const char* line_names[4] = {"axis1+", "axis1-", "axis2+", "axis2-"};
constexpr int step_ms = 50;
// The box is 8 pixels on a side: its centre is 3.5 pixels from its corner.
constexpr double box_half_width = 3.5;

}  // namespace

std::string pulse_lines_text(const GuideCycleReport& report) {
  std::string text;
  for (size_t i = 0; i < report.pulse_steps.size(); ++i) {
    if (report.pulse_steps[i] <= 0) continue;
    if (!text.empty()) text += "|";
    text += line_names[i];
  }
  return text.empty() ? "none" : text;
}

// The guide star is the sky's first star; the stars are made with the board.
GuideLogFile::GuideLogFile(const SimBoard* sim)
    : sim_(sim && !sim->sky().stars().empty() ? sim : nullptr) {}

// A log is appended to as guiding goes, so it is written in place rather than replaced
// at the end: a station that stops keeps the rows written so far.
LogOpen GuideLogFile::open(const std::string& path) {
  const InPlaceOpen opened = file_.open(path);
  if (opened == InPlaceOpen::in_use) return LogOpen::in_use;
  if (opened == InPlaceOpen::refused) return LogOpen::failed;
  write_row(std::string(guide_log_header) + (sim_ ? guide_log_sim_columns : "") + "\n");
  return LogOpen::opened;
}

void GuideLogFile::record(const GuideCycleReport& r) {
  if (!file_.is_open()) return;
  const int16_t steps = *std::max_element(r.pulse_steps.begin(), r.pulse_steps.end());
  char row[160];
  int length = std::snprintf(
      row, sizeof row, "%.3f,%u,%d,%d,%s,%d", static_cast<double>(r.time_us) / 1e6, r.intensity,
      r.error_1, r.error_2, pulse_lines_text(r).c_str(), steps > 0 ? steps * step_ms : 0);
  if (sim_ && length > 0 && static_cast<size_t>(length) < sizeof row) {
    const sim::Star& star = sim_->sky().stars().front();
    const sim::Offset offset = sim_->star_offset();
    length += std::snprintf(row + length, sizeof row - static_cast<size_t>(length), ",%.3f,%.3f",
                            star.x + offset.x - (r.box_x + box_half_width),
                            star.y + offset.y - (r.box_y + box_half_width));
  }
  if (length < 0 || static_cast<size_t>(length) + 1 >= sizeof row) {
    failed_ = true;
    return;
  }
  row[length++] = '\n';
  write_row({row, static_cast<size_t>(length)});
}

void GuideLogFile::write_row(std::string_view row) {
  if (!file_.append(row)) failed_ = true;
}

}  // namespace ccd
