#pragma once
// What the hosts (headless, window, web page) set up around a station run: the port
// bus (simulated board or the machine's ports, traced when asked), the transcript file,
// the recording of the keys, the script's screenshots, and the files written at exit.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/guide_log_file.h"
#include "host/host_options.h"
#include "host/key_recording.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/io_port_bus.h"
#include "platform/platform.h"
#include "platform/port_bus.h"
#include "platform/tracing_bus.h"
#include "platform/transcript.h"

namespace ccd {

class SimBoard;

// Runs the station over a platform and a bus; returns the station's exit status. The
// host knows nothing of the station itself: the program entry supplies this.
using StationRunner = std::function<int(Platform& platform, PortBus& bus)>;

// Exit statuses of a host run besides the station's own.
inline constexpr int exit_output_failed = 1;  // the run ended, a requested file was not written
inline constexpr int exit_cannot_start = 2;   // nothing was started

// What the host says when the machine's ports were not granted, in the language of
// texts: the board base and the system's reason filled in.
std::string board_port_message(const BoardPortTexts& texts, const PortOpening& opening,
                               uint16_t base);

// The program clock the options ask for: real time, or virtual time that only the
// program's own waits move. Both are kept as their own types, so that a session can
// hand the simulated board the virtual clock as such.
class HostClocks {
 public:
  explicit HostClocks(ClockKind kind) : kind_(kind) {}
  Clock& program() {
    if (kind_ == ClockKind::virtual_time) return virtual_;
    return real_;
  }
  ClockKind kind() const { return kind_; }
  VirtualClock& virtual_clock() { return virtual_; }
  RealClock& real_clock() { return real_; }

 private:
  ClockKind kind_;
  VirtualClock virtual_;
  RealClock real_;
};

enum class SessionOpen { opened, failed };

class HostSession {
 public:
  explicit HostSession(const HostOptions& options);
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  // The bus first (the machine's ports are asked for before anything else runs),
  // then the transcript, the guide log, the key recording and the port trace. On
  // failure error says why, in the language of the options' messages. Given the virtual
  // clock as such, the simulated board times its conversions on it.
  SessionOpen open(VirtualClock& clock, std::string& error);
  SessionOpen open(RealClock& clock, std::string& error);
  // The same on the clocks' program clock, given as its own type.
  SessionOpen open(HostClocks& clocks, std::string& error);

  PortBus& bus() { return *bus_; }
  Transcript& transcript() { return transcript_; }
  // The guide log the options ask for, or null.
  GuideLog* guide_log() { return guide_log_.get(); }
  SimBoard* sim() { return sim_.get(); }
  // The keyboard the station is to read: keyboard itself, or with --record keyboard
  // recorded over the program clock. Once per session.
  Keyboard& keyboard(Keyboard& keyboard, Clock& clock);

  // A screenshot of the key script, of the screen as it is now (and in the key
  // recording); a failure is reported on stderr and counted, and the run goes on.
  void take_screenshot(const Graphics& graphics, const std::string& path);
  // Writes the exit screenshot and frame store and completes the port trace; returns
  // the exit status of the whole run.
  int finish(int station_status, const Graphics& graphics);

 private:
  template <typename ProgramClock>
  SessionOpen open_on(ProgramClock& clock, std::string& error);
  template <typename ProgramClock>
  SessionOpen open_bus(ProgramClock& clock, std::string& error);
  SessionOpen open_outputs(std::string& error);
  SessionOpen cannot_create(const char* what, const std::string& path, std::string& error) const;
  SessionOpen in_use(const char* what, const std::string& path, std::string& error) const;
  const CommandLineTexts& texts() const;
  // Says on stderr that an output failed, and counts it.
  void report_output_failure(const std::string& message);
  void report_not_written(const char* what, std::string_view reason);
  void report_not_complete(const char* what, const std::string& path);
  void write_frame_store();
  void write_screenshot(const Graphics& graphics, const std::string& path);

  const HostOptions& options_;
  std::unique_ptr<SimBoard> sim_;
  std::unique_ptr<PortBus> ports_;
  std::unique_ptr<AtomicFile> trace_file_;
  std::unique_ptr<TracingBus> tracing_;
  PortBus* bus_ = nullptr;
  Transcript transcript_{Transcript::Memory::not_kept};
  std::unique_ptr<GuideLogFile> guide_log_;
  std::unique_ptr<KeyRecording> recording_;
  int output_failures_ = 0;
};

}  // namespace ccd
