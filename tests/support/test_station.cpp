#include "support/test_station.h"

#include "app/startup.h"

namespace ccd::testing {

TestRig::TestRig(const RigOptions& options)
    : graphics_(options.adapter),
      platform_{graphics_, keyboard_, speaker_, clock_, transcript_} {
  PortBus* bus = options.bus;
  if (!bus) {
    sim_ = std::make_unique<SimBoard>(options.sim, clock_);
    bus = sim_.get();
  }
  station_ = std::make_unique<Station>(platform_, *bus, *options.messages);
}

void TestRig::start(const std::vector<std::string>& arguments) {
  start_station(*station_, "ccdstation", arguments);
}

int TestRig::run(const std::vector<std::string>& arguments) {
  return run_station(*station_, "ccdstation", arguments);
}

void TestRig::keys(std::initializer_list<int> codes) {
  for (int c : codes) keyboard_.push(c);
}

void TestRig::type(const std::string& text) {
  for (unsigned char c : text) keyboard_.push(c);
}

}  // namespace ccd::testing
