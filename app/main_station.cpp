// Entry point of ccdstation and ccdstation_pt (placeholder until the hosts land).
#include <string>
#include <vector>

#include "app/startup.h"
#include "app/station.h"
#include "camsim/sim_board.h"

int main(int argc, char** argv) {
  using namespace ccd;
  VirtualClock clock;
  QueuedKeyboard keyboard;
  RecordingSpeaker speaker(clock);
  Transcript transcript;
  Graphics graphics;
  Platform platform{graphics, keyboard, speaker, clock, transcript};
  SimBoard sim(SimConfig{}, clock);
#if CCD_LANGUAGE_PT
  Station station(platform, sim, messages_pt);
#else
  Station station(platform, sim, messages_en);
#endif
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return run_station(station, argc > 0 ? argv[0] : "ccdstation", arguments);
}
