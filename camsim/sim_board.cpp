// The simulated board's front end: decodes the ten ports, keeps the registers and the
// frame store, computes the status byte when it is read, times the sample conversions
// and turns the edges of the clock lines into charge transfers on the sensor. Charge
// is brought up to the program clock's present whenever something that affects it
// changes (shutter, cooler, antibloom, guide lines) and when lines move.
#include "camsim/sim_board.h"

#include <algorithm>

#include "camsim/image_layout.h"

namespace ccd {

namespace {

// Port offsets from the base.
constexpr uint16_t port_status = 0;        // in
constexpr uint16_t port_data = 1;          // out
constexpr uint16_t port_index = 2;         // out
constexpr uint16_t port_address_high = 3;  // out
constexpr uint16_t port_sample_low = 4;    // in
constexpr uint16_t port_sample_high = 5;   // in
constexpr uint16_t port_mode = 6;          // out
constexpr uint16_t port_control = 8;       // out
constexpr uint16_t port_guide = 9;         // out
constexpr uint8_t unmapped_read = 0xFF;

// Control lines.
constexpr uint8_t line_antibloom = 0x80;
constexpr uint8_t line_reset_clock = 0x40;   // A: the output node's reset gate
constexpr uint8_t line_serial_clock = 0x20;  // B: the serial register clock
constexpr uint8_t line_cooler = 0x08;
constexpr uint8_t line_shutter_closed = 0x04;
constexpr uint8_t line_transfer = 0x02;
constexpr uint8_t slow_lines = line_antibloom | line_cooler | line_shutter_closed;
constexpr uint8_t clock_lines = line_reset_clock | line_serial_clock | line_transfer;
// Power-on state of the control latch: shutter closed, clocks idle.
constexpr uint8_t power_on_control = 0x44;
constexpr uint8_t guide_inputs = 0x0F;

constexpr uint8_t status_frame_store_only = 0x01;
constexpr uint8_t status_reverse_lines = 0x04;
constexpr uint8_t status_long_frame = 0x10;
constexpr uint8_t status_busy = 0x40;
constexpr uint8_t status_ready = 0x80;

// While lines move, charge collected since the last update is added at most this
// often: a readout's dark current is a few electrons, and adding it line by line
// would cost more than the readout itself.
constexpr uint64_t integrate_step_us = 50'000;

uint8_t fixed_status_bits(const SimConfig& c) {
  uint8_t bits = 0;
  if (c.frame_store_only) bits |= status_frame_store_only;
  if (c.reverse_lines) bits |= status_reverse_lines;
  if (c.long_frame) bits |= status_long_frame;
  return bits;
}

}  // namespace

struct SimBoard::Impl {
  Impl(const SimConfig& c, Clock& clk)
      : config(c),
        clock(&clk),
        virtual_clock(dynamic_cast<VirtualClock*>(&clk)),
        sensor(c.sensor, c.seed, c.reverse_lines),
        sky(c.sky, c.scene, c.seed),
        mount(c.mount),
        store(65536, 0),
        fixed_status(fixed_status_bits(c)),
        integrated_us(clk.now_us()),
        light(sim::image_pixels, 0.0f),
        track(sim::sky_track_points_max) {}

  // The virtual clock is final: calls through its own type need no virtual dispatch,
  // which keeps a port access down to a few branches.
  uint64_t now_us() const { return virtual_clock ? virtual_clock->now_us() : clock->now_us(); }
  void spend_access() {
    if (virtual_clock) {
      virtual_clock->spend_us(config.access_us);
    } else {
      clock->spend_us(config.access_us);
    }
  }

  uint8_t status(uint64_t now) const {
    uint8_t bits = fixed_status;
    const bool busy = config.fault == SimFault::stuck_busy || now < conversion_end_us;
    if (busy) {
      bits |= status_busy;
    } else if (config.fault != SimFault::never_ready) {
      bits |= status_ready;
    }
    return bits;
  }

  uint16_t sample() {
    if (!sample_fresh) {
      sample_value = sensor.convert();
      sample_fresh = true;
    }
    return sample_value;
  }

  uint8_t read(uint16_t offset, uint64_t now) {
    switch (offset) {
      case port_status: return status(now);
      case port_sample_low: return static_cast<uint8_t>(sample() & 0xFF);
      case port_sample_high: return static_cast<uint8_t>(sample() >> 8);
      default: return unmapped_read;
    }
  }

  void write(uint16_t offset, uint8_t value, uint64_t now) {
    switch (offset) {
      case port_data: write_data(value); break;
      case port_index: index = value; break;
      case port_address_high: address_high = value; break;
      case port_mode: mode = value; break;
      case port_control: write_control(value, now); break;
      case port_guide: write_guide(value, now); break;
      default: break;
    }
  }

  // Mode 0 programs the display controller; any other mode writes the frame store.
  void write_data(uint8_t value) {
    if (mode == 0) {
      registers[index] = value;
    } else {
      store[static_cast<size_t>(address_high) << 8 | index] = value;
    }
  }

  void write_control(uint8_t value, uint64_t now) {
    const uint8_t old = control;
    const uint8_t changed = old ^ value;
    if (changed & slow_lines) {
      integrate_to(now);
      if (changed & line_cooler) sensor.set_cooler((value & line_cooler) != 0, seconds(now));
    }
    control = value;
    if (changed & clock_lines) clock_edges(old, value, now);
    // Every control write starts a conversion of the output node.
    conversion_end_us = now + config.conversion_us;
    sample_fresh = false;
  }

  // Serial shift: B rises while A was high. With A staying high the reset gate is
  // open and the node takes just the new charge (single-sample reading); with A
  // falling the charge adds onto the node reset just before (double sampling). The
  // first such edge after a pulse of the transfer line completes a line transfer.
  // Node reset: A rises while B is high.
  void clock_edges(uint8_t old, uint8_t value, uint64_t now) {
    const bool a_was = old & line_reset_clock, a_is = value & line_reset_clock;
    const bool b_was = old & line_serial_clock, b_is = value & line_serial_clock;
    if ((value & line_transfer) && !(old & line_transfer)) transfer_armed = true;
    if (b_is && !b_was && a_was) {
      if (!a_is) {
        sensor.shift_serial(sim::NodeLoad::add);
      } else if (transfer_armed) {
        transfer_armed = false;
        if (now - integrated_us >= integrate_step_us) integrate_to(now);
        sensor.transfer_line();
      } else {
        sensor.shift_serial(sim::NodeLoad::replace);
      }
    }
    if (a_is && !a_was && b_was && b_is) sensor.reset_node();
  }

  void write_guide(uint8_t value, uint64_t now) {
    if ((value & guide_inputs) != (guide & guide_inputs)) {
      integrate_to(now);
      mount.set_guide_inputs(value & guide_inputs, seconds(now));
    }
    guide = value;
  }

  static double seconds(uint64_t us) { return static_cast<double>(us) * 1e-6; }

  // Brings the chip's charge up to now under the lines as they were since the last
  // update.
  void integrate_to(uint64_t now) {
    if (now <= integrated_us) return;
    const double t0 = seconds(integrated_us), t1 = seconds(now);
    const float* light_e = nullptr;
    if (!(control & line_shutter_closed) && sky.has_light()) {
      std::fill(light.begin(), light.end(), 0.0f);
      const int points = sky.track_points(t1 - t0);
      for (int i = 0; i < points; ++i) {
        track[static_cast<size_t>(i)] = mount.offset_at(t0 + (i + 0.5) * (t1 - t0) / points);
      }
      sky.collect(t1 - t0, std::span(track.data(), static_cast<size_t>(points)), light.data());
      light_e = light.data();
    }
    sensor.integrate(t0, t1, light_e, (control & line_antibloom) != 0);
    integrated_us = now;
  }

  SimConfig config;
  Clock* clock;
  VirtualClock* virtual_clock;
  sim::Sensor sensor;
  sim::Sky sky;
  sim::Mount mount;
  std::vector<uint8_t> store;
  std::array<uint8_t, 256> registers{};
  uint8_t mode = 0;
  uint8_t index = 0;
  uint8_t address_high = 0;
  uint8_t control = power_on_control;
  uint8_t guide = 0;
  uint8_t fixed_status;
  uint64_t conversion_end_us = 0;
  bool sample_fresh = false;
  uint16_t sample_value = 0;
  bool transfer_armed = false;
  uint64_t integrated_us;
  std::vector<float> light;
  std::vector<sim::Offset> track;
};

SimBoard::SimBoard(const SimConfig& config, Clock& clock)
    : impl_(std::make_unique<Impl>(config, clock)) {}

SimBoard::~SimBoard() = default;

void SimBoard::out(uint16_t port, uint8_t value) {
  Impl& m = *impl_;
  const uint64_t now = m.now_us();
  m.spend_access();
  if (m.config.fault == SimFault::no_board) return;
  m.write(static_cast<uint16_t>(port - m.config.base), value, now);
}

uint8_t SimBoard::in(uint16_t port) {
  Impl& m = *impl_;
  const uint64_t now = m.now_us();
  m.spend_access();
  if (m.config.fault == SimFault::no_board) return unmapped_read;
  return m.read(static_cast<uint16_t>(port - m.config.base), now);
}

const std::vector<uint8_t>& SimBoard::frame_store() const { return impl_->store; }
const std::array<uint8_t, 256>& SimBoard::controller_registers() const { return impl_->registers; }
uint8_t SimBoard::mode_register() const { return impl_->mode; }
uint8_t SimBoard::control_lines() const { return impl_->control; }
uint8_t SimBoard::guide_lines() const { return impl_->guide; }
sim::Offset SimBoard::star_offset() const {
  return impl_->mount.offset_at(Impl::seconds(impl_->now_us()));
}
double SimBoard::chip_temperature_c() const {
  return impl_->sensor.temperature_c(Impl::seconds(impl_->now_us()));
}
const sim::Sky& SimBoard::sky() const { return impl_->sky; }
float SimBoard::charge_e(int x, int y) const { return impl_->sensor.charge_e(x, y); }

}  // namespace ccd
