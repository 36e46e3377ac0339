#include "host/headless_host.h"

#include "host/host_texts.h"
#include "platform/script_keyboard.h"
#include "platform/speaker.h"

namespace ccd {

namespace {

template <typename ProgramClock>
int run_on_clock(ProgramClock& clock, const HostOptions& options, const StationRunner& run) {
  Graphics graphics(options.adapter);
  HostSession session(options);
  std::string error;
  if (session.open(clock, error) == SessionOpen::failed) {
    print_host_message(options.messages->command_line, error);
    return exit_cannot_start;
  }
  ScriptKeyboard keyboard(options.key_script, clock, [&](const std::string& path) {
    session.take_screenshot(graphics, path);
  });
  SilentSpeaker speaker;
  Keyboard& keys = session.keyboard(keyboard, clock);  // recorded with --record
  Platform platform{graphics, keys, speaker, clock, session.transcript(), session.guide_log()};
  int status = run(platform, session.bus());
  return session.finish(status, graphics);
}

}  // namespace

// The session is handed the virtual clock as such, so that the simulated board times
// its conversions on it.
int run_headless(const HostOptions& options, const StationRunner& run) {
  if (options.clock == ClockKind::virtual_time) {
    VirtualClock clock;
    return run_on_clock(clock, options, run);
  }
  RealClock clock;
  return run_on_clock(clock, options, run);
}

}  // namespace ccd
