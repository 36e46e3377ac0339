#pragma once
// The simulated camera board: answers the board's wire protocol on the port bus so
// the driver's real sequences make real pictures. The board front end (ports,
// display-controller registers, frame store, status and handshake, control and guide
// lines) drives three parts that know nothing of each other: the sensor (the CCD and
// its converter), the sky (what the telescope shows) and the mount (where it points).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "camsim/mount.h"
#include "camsim/sensor.h"
#include "camsim/sky.h"
#include "platform/clock.h"
#include "platform/port_bus.h"

namespace ccd {

enum class SimFault { none, never_ready, stuck_busy, no_board };

// How often the shutter has opened, as a camera's shutter count, with the program time
// of the first and the last opening: a loop's exposures counted where they happen,
// at no cost to the port accesses between them.
struct ShutterCount {
  uint64_t openings = 0;
  uint64_t first_us = 0;
  uint64_t last_us = 0;
};

struct SimConfig {
  uint16_t base = 0x120;
  uint32_t seed = 1;
  SimScene scene = SimScene::stars;
  SimFault fault = SimFault::none;
  bool reverse_lines = false;     // status bit 0x04
  bool frame_store_only = false;  // status bit 0x01
  bool long_frame = false;        // status bit 0x10
  // Program time one port access takes (the ISA bus needs about a microsecond).
  uint32_t access_us = 1;
  // How long status_busy stays set after a clock-line write starts a conversion.
  uint32_t conversion_us = 2;
  sim::SensorConfig sensor;
  sim::SkyConfig sky;
  sim::MountConfig mount;
};

class SimBoard final : public PortBus {
 public:
  // On the virtual clock a conversion lasts its program time, and the board calls the
  // clock through its own final type, which keeps a port access to a few branches.
  SimBoard(const SimConfig& config, VirtualClock& clock);
  // On any other clock (real time, a window's) a conversion lasts as many port
  // accesses as fit in its time, so the handshake never reads the clock.
  SimBoard(const SimConfig& config, Clock& clock);
  // The same on the real clock, which the board never tells of an access's cost: real
  // time passes by itself.
  SimBoard(const SimConfig& config, RealClock& clock);
  ~SimBoard() override;
  void out(uint16_t port, uint8_t value) override;
  uint8_t in(uint16_t port) override;
  void out_sequence(const PortWrite* writes, size_t count) override;
  // A poll of the status port on the board's own virtual clock is worked out, not
  // read poll by poll: the clock then moves only by the reads themselves.
  PollOutcome poll_until(const PortPoll& poll, const PollBound& bound, const Clock& clock) override;
  size_t run(std::span<const PortStep> steps, uint8_t* reads, const PollBound& bound,
             const Clock& clock) override;

  // The board's 64 KB frame store, address = high byte * 256 + low byte.
  const std::vector<uint8_t>& frame_store() const;
  // Display-controller register bytes as written during set-up, by index.
  const std::array<uint8_t, 256>& controller_registers() const;
  uint8_t mode_register() const;
  // The last bytes written to the control and guide ports.
  uint8_t control_lines() const;
  uint8_t guide_lines() const;
  ShutterCount shutter_count() const;
  // The mount's pointing error now, in frame pixels: where every star image sits
  // relative to its place in sky().stars().
  sim::Offset star_offset() const;
  double chip_temperature_c() const;
  const sim::Sky& sky() const;
  // Charge now in the pixel at image position (x, y).
  float charge_e(int x, int y) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ccd
