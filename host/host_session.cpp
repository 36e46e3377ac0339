#include "host/host_session.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "camsim/sim_board.h"
#include "host/host_texts.h"
#include "platform/png_writer.h"

namespace ccd {

namespace {

constexpr int frame_store_side = 256;

std::string hex_port(uint16_t port) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%03X", port);
  return text;
}

const char* board_port_text(const BoardPortTexts& texts, PortAccess access) {
  switch (access) {
    case PortAccess::granted: return "";
    case PortAccess::bad_base: return texts.bad_base;
    case PortAccess::unsupported_machine: return texts.unsupported_machine;
    case PortAccess::needs_root: return texts.needs_root;
    case PortAccess::withheld_from_root: return texts.withheld_from_root;
    case PortAccess::no_kernel_access: return texts.no_kernel_access;
    case PortAccess::no_unprivileged_user: return texts.no_unprivileged_user;
    case PortAccess::drop_refused: return texts.drop_refused;
    case PortAccess::root_regained: return texts.root_regained;
  }
  return "";
}

}  // namespace

std::string board_port_message(const BoardPortTexts& texts, const PortOpening& opening,
                               uint16_t base) {
  const std::string reason = opening.error_number != 0 ? std::strerror(opening.error_number) : "";
  return filled(board_port_text(texts, opening.access),
                {{"base", hex_port(base)}, {"reason", reason}});
}

HostSession::HostSession(const HostOptions& options) : options_(options) {}

// A trace that was not completed is discarded by the AtomicFile; the target stays as
// it was.
HostSession::~HostSession() = default;

template <typename ProgramClock>
SessionOpen HostSession::open_bus(ProgramClock& clock, std::string& error) {
  if (options_.board == BoardKind::ports && options_.opened_ports) {
    bus_ = options_.opened_ports.get();
  } else if (options_.board == BoardKind::ports) {
    KernelCalls kernel;
    PortOpening opening = open_io_ports(options_.board_base, kernel);
    if (!opening.bus) {
      error = board_port_message(options_.messages->board_port, opening, options_.board_base);
      return SessionOpen::failed;
    }
    ports_ = std::move(opening.bus);
    bus_ = ports_.get();
  } else {
    sim_ = std::make_unique<SimBoard>(options_.sim, clock);
    bus_ = sim_.get();
  }
  return SessionOpen::opened;
}

SessionOpen HostSession::cannot_create(const char* what, const std::string& path,
                                       std::string& error) const {
  error = filled(texts().cannot_create, {{"what", what}, {"path", path}});
  return SessionOpen::failed;
}

template <typename ProgramClock>
SessionOpen HostSession::open_on(ProgramClock& clock, std::string& error) {
  if (open_bus(clock, error) == SessionOpen::failed) return SessionOpen::failed;
  return open_outputs(error);
}

SessionOpen HostSession::open(HostClocks& clocks, std::string& error) {
  if (clocks.kind() == ClockKind::virtual_time) return open(clocks.virtual_clock(), error);
  return open(clocks.real_clock(), error);
}

SessionOpen HostSession::open(RealClock& clock, std::string& error) {
  return open_on(clock, error);
}

SessionOpen HostSession::open(VirtualClock& clock, std::string& error) {
  return open_on(clock, error);
}

// The files replaced at the end are opened first: a start that fails on one of them
// has not yet emptied a log or a recording, which are written in place.
SessionOpen HostSession::open_outputs(std::string& error) {
  if (!options_.transcript_path.empty() &&
      transcript_.open_file(options_.transcript_path) == CreateStatus::failed)
    return cannot_create(texts().transcript_name, options_.transcript_path, error);
  if (!options_.port_trace_path.empty()) {
    trace_file_ = std::make_unique<AtomicFile>(options_.port_trace_path);
    if (trace_file_->create() != CreateStatus::created)
      return cannot_create(texts().port_trace_name, options_.port_trace_path, error);
    tracing_ = std::make_unique<TracingBus>(*bus_, trace_file_->stream());
    bus_ = tracing_.get();
  }
  // Either file in use, or one file of the run's own given for both, stops the start
  // before either is emptied. A device or a pipe (/dev/null, /dev/stdout) is appended
  // to, and may take both.
  for (const auto& [what, path] : {std::pair{texts().guide_log_name, &options_.guide_log_path},
                                   std::pair{texts().record_name, &options_.record_path}}) {
    if (!path->empty() && in_place_file_in_use(*path)) return in_use(what, *path, error);
  }
  std::error_code code;
  if (!options_.guide_log_path.empty() && !options_.record_path.empty() &&
      in_place_file_is_own(options_.guide_log_path) &&
      std::filesystem::equivalent(options_.guide_log_path, options_.record_path, code))
    return in_use(texts().record_name, options_.record_path, error);
  if (!options_.guide_log_path.empty()) {
    guide_log_ = std::make_unique<GuideLogFile>(sim_.get());
    const LogOpen opened = guide_log_->open(options_.guide_log_path);
    if (opened == LogOpen::in_use)
      return in_use(texts().guide_log_name, options_.guide_log_path, error);
    if (opened == LogOpen::failed)
      return cannot_create(texts().guide_log_name, options_.guide_log_path, error);
  }
  if (!options_.record_path.empty()) {
    recording_ = std::make_unique<KeyRecording>();
    const std::string header = recording_header(options_.record_command, std::time(nullptr));
    const RecordOpen opened = recording_->open(options_.record_path, header);
    if (opened == RecordOpen::in_use)
      return in_use(texts().record_name, options_.record_path, error);
    if (opened == RecordOpen::failed)
      return cannot_create(texts().record_name, options_.record_path, error);
  }
  return SessionOpen::opened;
}

SessionOpen HostSession::in_use(const char* what, const std::string& path,
                                std::string& error) const {
  error = filled(texts().output_in_use, {{"what", what}, {"path", path}});
  return SessionOpen::failed;
}

const CommandLineTexts& HostSession::texts() const { return options_.messages->command_line; }

void HostSession::report_output_failure(const std::string& message) {
  print_host_message(texts(), message);
  ++output_failures_;
}

void HostSession::report_not_written(const char* what, std::string_view reason) {
  report_output_failure(filled(texts().not_written, {{"what", what}, {"reason", reason}}));
}

void HostSession::report_not_complete(const char* what, const std::string& path) {
  report_output_failure(filled(texts().not_complete, {{"what", what}, {"path", path}}));
}

Keyboard& HostSession::keyboard(Keyboard& keyboard, Clock& clock) {
  if (!recording_) return keyboard;
  return recording_->record(keyboard, clock);
}

void HostSession::write_screenshot(const Graphics& graphics, const std::string& path) {
  std::string error;
  if (write_screenshot_png(graphics, path, error) != PngResult::written)
    report_not_written(texts().screenshot_name, error);
}

void HostSession::take_screenshot(const Graphics& graphics, const std::string& path) {
  write_screenshot(graphics, path);
  if (recording_) recording_->note_shot(path);
}

void HostSession::write_frame_store() {
  std::string error;
  const std::vector<uint8_t>& store = sim_->frame_store();
  if (store.size() < size_t{frame_store_side} * frame_store_side)
    report_not_written(texts().frame_store_name, texts().frame_store_not_64k);
  else if (write_grey_png(options_.frame_store_path, store.data(), frame_store_side,
                          frame_store_side, error) != PngResult::written)
    report_not_written(texts().frame_store_name, error);
}

int HostSession::finish(int station_status, const Graphics& graphics) {
  if (!options_.screenshot_path.empty()) write_screenshot(graphics, options_.screenshot_path);
  if (!options_.frame_store_path.empty() && sim_) write_frame_store();
  if (!options_.transcript_path.empty() &&
      transcript_.close_file() != Transcript::FileStatus::complete)
    report_not_complete(texts().transcript_name, options_.transcript_path);
  if (recording_ && recording_->finish() != RecordWrite::written)
    report_not_complete(texts().record_name, options_.record_path);
  if (guide_log_ && !guide_log_->complete())
    report_not_complete(texts().guide_log_name, options_.guide_log_path);
  if (trace_file_ && trace_file_->commit() != ReplaceStatus::replaced)
    report_not_written(texts().port_trace_name, options_.port_trace_path);
  if (station_status == 0 && output_failures_ > 0) return exit_output_failed;
  return station_status;
}

}  // namespace ccd
