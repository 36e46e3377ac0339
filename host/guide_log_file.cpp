#include "host/guide_log_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "camsim/sim_board.h"
#include "platform/atomic_file.h"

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

GuideLogFile::~GuideLogFile() {
  if (file_) std::fclose(file_);
}

// A log is appended to as guiding goes, so it is written in place rather than replaced
// at the end: a station that stops keeps the rows written so far.
LogOpen GuideLogFile::open(const std::string& path) {
  // Only a file the log makes or empties holds nothing but its rows; no row of a shared
  // one (/dev/stdout appended to) is ever taken back.
  const bool own_file = in_place_file_is_own(path);
  file_ = open_in_place(path);
  if (!file_) return LogOpen::failed;
  struct stat status {};
  whole_rows_bytes_ =
      own_file && ::fstat(::fileno(file_), &status) == 0 && S_ISREG(status.st_mode) ? 0 : -1;
  const std::string header =
      std::string(guide_log_header) + (sim_ ? guide_log_sim_columns : "") + "\n";
  write_row(header.data(), header.size());
  return LogOpen::opened;
}

void GuideLogFile::record(const GuideCycleReport& r) {
  if (!file_) return;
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
  write_row(row, static_cast<size_t>(length));
}

// A row that did not reach the file whole (a full disk) is taken off again where the
// file allows it, so that the log holds only whole rows and the next row that fits
// starts a line of its own.
void GuideLogFile::write_row(const char* row, size_t length) {
  const bool written = std::fwrite(row, 1, length, file_) == length;
  if (std::fflush(file_) == 0 && written) {
    if (whole_rows_bytes_ >= 0) whole_rows_bytes_ += static_cast<long>(length);
    return;
  }
  failed_ = true;
  if (whole_rows_bytes_ < 0) return;
  std::clearerr(file_);
  if (::ftruncate(::fileno(file_), whole_rows_bytes_) != 0 ||
      std::fseek(file_, whole_rows_bytes_, SEEK_SET) != 0)
    whole_rows_bytes_ = -1;
}

}  // namespace ccd
