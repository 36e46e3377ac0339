#pragma once
// --guide-log=FILE: one CSV row per guide cycle, written as guiding goes, so that a
// run that ends early keeps the rows so far. With the simulated board two more columns
// give the guide star's true offset from the centre of the box; a simulated sky without
// stars (--sim-stars=0) has no guide star, and its rows are those of the real board.

#include <string>
#include <string_view>

#include "core/guide_report.h"
#include "platform/in_place_log.h"

namespace ccd {

class SimBoard;

inline constexpr const char* guide_log_header =
    "time_s,intensity,error_1,error_2,pulse_line,pulse_ms";
inline constexpr const char* guide_log_sim_columns = ",true_dx_px,true_dy_px";

// in_use: another program is writing the same file as it goes (a second station).
enum class LogOpen { opened, failed, in_use };

class GuideLogFile final : public GuideLog {
 public:
  // sim: the simulated board the station runs on, or null for the real board.
  explicit GuideLogFile(const SimBoard* sim);
  ~GuideLogFile() override = default;
  GuideLogFile(const GuideLogFile&) = delete;
  GuideLogFile& operator=(const GuideLogFile&) = delete;

  // Creates the file (or writes through a device or pipe) and writes the header row.
  LogOpen open(const std::string& path);
  void record(const GuideCycleReport& report) override;
  // Whether every row reached the file.
  bool complete() const { return !failed_; }

 private:
  void write_row(std::string_view row);

  // The simulated board whose guide star the rows follow, or null.
  const SimBoard* sim_;
  // A row that does not fit (a full disk) is taken back off a file of its own, so that
  // the log holds only whole rows and the next row that fits starts a line of its own.
  InPlaceLog file_;
  bool failed_ = false;
};

// The pulse_line column: the lines the errors call for ("axis1+", "axis2-", both as
// "axis1+|axis2-"), or "none".
std::string pulse_lines_text(const GuideCycleReport& report);

}  // namespace ccd
