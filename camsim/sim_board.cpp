// The simulated board's front end: decodes the ten ports, keeps the registers and the
// frame store, computes the status byte when it is read, times the sample conversions
// and turns the edges of the clock lines into charge transfers on the sensor. Charge
// is brought up to the program clock's present whenever something that affects it
// changes (shutter, cooler, antibloom, guide lines) and when lines move.
#include "camsim/sim_board.h"

#include <algorithm>
#include <array>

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

// Control lines, named as the device sees them: the board is modelled apart from the
// driver, so it keeps names of its own rather than sharing the driver's.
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
// While light falls, the charge is also brought up to date at a line transfer this
// long after the one before (the start of a clear or a readout): light that fell in
// the pause then goes onto the chip, where the lines move it or clear it, instead of
// onto what they leave behind.
constexpr uint64_t transfer_pause_us = 10'000;

uint8_t fixed_status_bits(const SimConfig& c) {
  uint8_t bits = 0;
  if (c.frame_store_only) bits |= status_frame_store_only;
  if (c.reverse_lines) bits |= status_reverse_lines;
  if (c.long_frame) bits |= status_long_frame;
  return bits;
}

// The status byte while a conversion runs and while none does, as the faults make
// them; worked out once, so that a status read is one comparison.
struct StatusBytes {
  uint8_t converting = 0;
  uint8_t idle = 0;
};

StatusBytes status_bytes(const SimConfig& c) {
  const uint8_t fixed = fixed_status_bits(c);
  const auto busy = static_cast<uint8_t>(fixed | status_busy);
  switch (c.fault) {
    case SimFault::stuck_busy: return {busy, busy};
    case SimFault::never_ready: return {busy, fixed};
    default: return {busy, static_cast<uint8_t>(fixed | status_ready)};
  }
}

// What a control write does to the chip, by the clock lines before and after it: the
// lines A, B and T make 64 cases, worked out once instead of on every write.
enum class EdgeAction : uint8_t { none, shift_add, shift_or_transfer, reset_node };

struct ClockEdge {
  EdgeAction action = EdgeAction::none;
  bool arms_transfer = false;
};

// A, B and T of a control byte as three bits: A (0x40) and B (0x20) shifted to 4 and
// 2, T (0x02) to 1.
constexpr size_t clock_bits(uint8_t lines) {
  static_assert(line_reset_clock == 0x40 && line_serial_clock == 0x20 && line_transfer == 0x02);
  return static_cast<size_t>(((lines >> 4) & 6) | ((lines >> 1) & 1));
}

// The same for every byte, looked up on each control write.
constexpr std::array<uint8_t, 256> clock_bits_table() {
  std::array<uint8_t, 256> table{};
  for (size_t byte = 0; byte < table.size(); ++byte)
    table[byte] = static_cast<uint8_t>(clock_bits(static_cast<uint8_t>(byte)));
  return table;
}

constexpr std::array<uint8_t, 256> clock_bits_of = clock_bits_table();

constexpr size_t clock_edge_index(uint8_t old, uint8_t value) {
  return size_t{clock_bits_of[old]} << 3 | clock_bits_of[value];
}

constexpr ClockEdge clock_edge(uint8_t old, uint8_t value) {
  const bool a_was = old & line_reset_clock, a_is = value & line_reset_clock;
  const bool b_was = old & line_serial_clock, b_is = value & line_serial_clock;
  ClockEdge edge;
  edge.arms_transfer = (value & line_transfer) && !(old & line_transfer);
  if (b_is && !b_was && a_was) {
    edge.action = a_is ? EdgeAction::shift_or_transfer : EdgeAction::shift_add;
  } else if (a_is && !a_was && b_was && b_is) {
    edge.action = EdgeAction::reset_node;
  }
  return edge;
}

constexpr std::array<ClockEdge, 64> clock_edge_table() {
  std::array<ClockEdge, 64> table{};
  constexpr uint8_t lines[] = {0,
                               line_transfer,
                               line_serial_clock,
                               line_serial_clock | line_transfer,
                               line_reset_clock,
                               line_reset_clock | line_transfer,
                               line_reset_clock | line_serial_clock,
                               line_reset_clock | line_serial_clock | line_transfer};
  for (uint8_t old : lines)
    for (uint8_t value : lines) table[clock_edge_index(old, value)] = clock_edge(old, value);
  return table;
}

constexpr std::array<ClockEdge, 64> clock_edge_of = clock_edge_table();

}  // namespace

// A byte of the frame store. Not a character type, which may alias anything: a store
// into the frame store then leaves the board's other state in registers.
enum class StoreByte : uint8_t {};

// Whether the board tells the clock what each access costs in program time.
enum class AccessCost { spent, not_spent };

struct SimBoard::Impl {
  Impl(const SimConfig& c, Clock& clk, VirtualClock* virtual_clk, AccessCost cost)
      : config(c),
        clock(&clk),
        virtual_clock(virtual_clk),
        spends_access_time(cost == AccessCost::spent),
        timed_conversions(virtual_clock != nullptr && c.access_us > 0),
        conversion_length(timed_conversions ? c.conversion_us : conversion_accesses_of(c)),
        board_present(c.fault != SimFault::no_board),
        sensor(c.sensor, c.seed, c.reverse_lines),
        sky(c.sky, c.scene, c.seed),
        mount(c.mount),
        store_by_x(65536, StoreByte{}),
        store_bytes(store_by_x.data()),
        store(65536, 0),
        status_of(status_bytes(c)),
        integrated_us(clk.now_us()),
        light(sim::image_pixels, 0.0f),
        track(sim::sky_track_points_max) {}

  // The virtual clock is final: calls through its own type need no virtual dispatch,
  // which keeps a port access down to a few branches. The clock is only read where
  // time changes the picture (the slow lines, the guide lines, line transfers), never
  // per sample: reading a real clock costs more than the access it would time.
  uint64_t now_us() const { return virtual_clock ? virtual_clock->now_us() : clock->now_us(); }
  void spend_access() { spend_accesses(1); }
  // One access of a run, with the clock and the cost read once for the run. On the
  // board's own virtual clock the clock's final type is called directly; elsewhere the
  // clock is told only when the board spends time.
  template <bool on_virtual_clock>
  void spend_run_access(VirtualClock* own_clock, uint64_t access_us) {
    ++accesses;
    if constexpr (on_virtual_clock) {
      own_clock->spend_us(access_us);
    } else if (access_us != 0) {
      clock->spend_us(access_us);
    }
  }
  void spend_accesses(uint64_t count) {
    accesses += count;
    const uint64_t us = count * config.access_us;
    if (virtual_clock) {
      virtual_clock->spend_us(us);
    } else if (spends_access_time) {
      clock->spend_us(us);
    }
  }

  // A conversion lasts its time on the virtual clock. Behind the real clock it lasts
  // as many bus accesses as fit in that time, so the handshake never reads the clock.
  static uint64_t conversion_accesses_of(const SimConfig& c) {
    const uint64_t per_access = std::max<uint64_t>(c.access_us, 1);
    return (c.conversion_us + per_access - 1) / per_access;
  }

  // What a conversion's length is counted in: program time or port accesses.
  uint64_t conversion_clock() const {
    return timed_conversions ? virtual_clock->now_us() : accesses;
  }

  uint8_t status() const {
    return conversion_clock() < conversion_end ? status_of.converting : status_of.idle;
  }

  // How many of the next `polls` status reads still see the running conversion: read
  // k comes after k more accesses, and each access moves conversion_clock() on by
  // one access (in time or in count).
  uint32_t polls_while_converting(uint32_t polls) const {
    const uint64_t now = conversion_clock();
    const uint64_t step = timed_conversions ? config.access_us : 1;
    if (now + step >= conversion_end) return 0;
    const uint64_t left = conversion_end - now - 1;
    const uint64_t converting = step == 1 ? left : left / step;
    return static_cast<uint32_t>(std::min<uint64_t>(converting, polls));
  }

  // The reads after which the bound gives up: the first look at the clock that finds
  // the deadline gone, where read k + 1 comes k accesses after the first read.
  [[gnu::noinline]] uint32_t polls_until_given_up(const PollBound& bound) const {
    const uint64_t per_look_us = uint64_t{bound.reads_per_clock_look} * config.access_us;
    if (per_look_us == 0) return bound.max_polls;
    const uint64_t looks =
        std::max<uint64_t>(1, (bound.deadline_us + per_look_us - 1) / per_look_us);
    const uint64_t after_first = looks * bound.reads_per_clock_look;
    return after_first < bound.max_polls ? static_cast<uint32_t>(after_first + 1) : bound.max_polls;
  }

  // The read, counted from 1, that would answer the poll with no bound; 0 for none.
  // While the status port is polled, only the end of the running conversion changes
  // what a read sees.
  uint32_t answering_read(const PortPoll& poll, uint32_t max_polls) const {
    const uint32_t converting = polls_while_converting(max_polls);
    if (converting > 0 && answers(poll, status_of.converting)) return 1;
    if (converting < max_polls && answers(poll, status_of.idle)) return converting + 1;
    return 0;
  }

  // The reads are counted out instead of made one by one. The bound cannot give up
  // before its first look at the clock, so a quick answer needs no more arithmetic.
  PollOutcome poll_status(const PortPoll& poll, const PollBound& bound) {
    const uint32_t answer = answering_read(poll, bound.max_polls);
    const uint32_t first_look = std::min(bound.max_polls, bound.reads_per_clock_look + 1);
    PollOutcome outcome{true, answer};
    if (answer == 0 || answer > first_look) {
      const uint32_t given_up = polls_until_given_up(bound);
      if (answer == 0 || answer > given_up) outcome = {false, given_up};
    }
    spend_accesses(outcome.polls);
    return outcome;
  }

  // A poll of the status port of a present board. Up to the bound's first look at the
  // clock the reads see only the board's own conversion, whatever the clock: an answer
  // there is counted out on any clock. Past it only the board's own virtual clock says
  // when the bound gives up; on any other the poll is made read by read through bus.
  // on_virtual_clock: the poll's clock is the board's own virtual clock.
  template <bool on_virtual_clock>
  PollOutcome poll_status_port(PortBus& bus, const PortPoll& poll, const PollBound& bound,
                               const Clock& clock) {
    if constexpr (on_virtual_clock) {
      return poll_status(poll, bound);
    } else {
      const uint32_t first_look = std::min(bound.max_polls, bound.reads_per_clock_look + 1);
      const uint32_t answer = answering_read(poll, first_look);
      if (answer == 0) return bus.PortBus::poll_until(poll, bound, clock);
      spend_accesses(answer);
      return {true, answer};
    }
  }

  // The steps of a run on a present board; on_virtual_clock when the run's clock is
  // the board's own virtual clock. A poll of another port than the status port is made
  // read by read through the bus.
  template <bool on_virtual_clock>
  size_t run_steps(PortBus& bus, std::span<const PortStep> steps, uint8_t* reads,
                   const PollBound& bound, const Clock& clock) {
    const uint16_t base = config.base;
    VirtualClock* const own_clock = virtual_clock;
    const uint64_t access_us = spends_access_time ? config.access_us : 0;
    const uint8_t* const first_read = reads;
    for (size_t i = 0; i < steps.size(); ++i) {
      const PortStep& step = steps[i];
      if (step.kind == PortStep::Kind::write) {
        spend_run_access<on_virtual_clock>(own_clock, access_us);
        write_port(step.port, step.value);
      } else if (step.kind == PortStep::Kind::read) {
        spend_run_access<on_virtual_clock>(own_clock, access_us);
        *reads++ = read(static_cast<uint16_t>(step.port - base));
      } else if (step.kind == PortStep::Kind::poll) {
        const PortPoll poll{step.port, step.mask, step.wanted};
        const bool answered =
            step.port == base + port_status
                ? poll_status_port<on_virtual_clock>(bus, poll, bound, clock).answered
                : bus.PortBus::poll_until(poll, bound, clock).answered;
        if (!answered) return i + 1;
      } else {
        spend_run_access<on_virtual_clock>(own_clock, access_us);
        write_port(step.port, level_of_step(step, first_read, reads));
      }
    }
    return steps.size();
  }

  uint16_t sample() {
    if (!sample_fresh) {
      sample_value = sensor.convert();
      sample_fresh = true;
    }
    return sample_value;
  }

  uint8_t read(uint16_t offset) {
    switch (offset) {
      case port_status: return status();
      case port_sample_low: return static_cast<uint8_t>(sample() & 0xFF);
      case port_sample_high: return static_cast<uint8_t>(sample() >> 8);
      default: return unmapped_read;
    }
  }

  // A write to a present board, its access already spent.
  [[gnu::always_inline]] void write_port(uint16_t port, uint8_t value) {
    const auto offset = static_cast<uint16_t>(port - config.base);
    if (offset == port_control) {
      write_control(value);
    } else if (!write_frame_store_port(offset, value)) {
      write(offset, value);
    }
  }

  // The frame-store ports are the busiest of all (a frame copy writes them 95,000
  // times), so they are decoded before anything else; the rest stays out of line.
  bool write_frame_store_port(uint16_t offset, uint8_t value) {
    switch (offset) {
      case port_index: index = value; return true;
      case port_address_high: address_high = value; return true;
      case port_data:
        if (mode == 0) return false;
        store_bytes[static_cast<size_t>(index) << 8 | address_high] = StoreByte{value};
        return true;
      default: return false;
    }
  }

  // Everything else: a data byte in mode 0 programs the display controller register
  // that index_port points at.
  [[gnu::noinline]] void write(uint16_t offset, uint8_t value) {
    switch (offset) {
      case port_data: registers[index] = value; break;
      case port_mode: mode = value; break;
      case port_control: write_control(value); break;
      case port_guide: write_guide(value, now_us()); break;
      default: break;
    }
  }

  // Every control write starts a conversion of the output node. Its end is set first,
  // while the clock just moved by the access is still at hand: moving charge never
  // moves the clock, and after the byte stores below it would be read again.
  [[gnu::always_inline]] void write_control(uint8_t value) {
    conversion_end = conversion_clock() + conversion_length;
    sample_fresh = false;
    const uint8_t old = control;
    const uint8_t changed = old ^ value;
    if (changed & slow_lines) slow_lines_change(changed, value);
    control = value;
    if (changed & clock_lines) clock_edges(old, value);
  }

  // Shutter, cooler and antibloom act on the charge from now on: what was collected
  // under the old lines is added first.
  [[gnu::noinline]] void slow_lines_change(uint8_t changed, uint8_t value) {
    const uint64_t now = now_us();
    integrate_to(now);
    if (changed & line_cooler) sensor.set_cooler((value & line_cooler) != 0, seconds(now));
    if ((changed & line_shutter_closed) && !(value & line_shutter_closed)) count_opening(now);
  }

  void count_opening(uint64_t now) {
    if (shutter.openings == 0) shutter.first_us = now;
    shutter.last_us = now;
    ++shutter.openings;
  }

  // Serial shift: B rises while A was high. With A staying high the reset gate is
  // open and the node takes just the new charge (single-sample reading); with A
  // falling the charge adds onto the node reset just before (double sampling). The
  // first such edge after a pulse of the transfer line completes a line transfer.
  // Node reset: A rises while B is high.
  void clock_edges(uint8_t old, uint8_t value) {
    const ClockEdge edge = clock_edge_of[clock_edge_index(old, value)];
    if (edge.arms_transfer) transfer_armed = true;
    switch (edge.action) {
      case EdgeAction::none: break;
      case EdgeAction::shift_add: sensor.shift_serial(sim::NodeLoad::add); break;
      case EdgeAction::shift_or_transfer:
        if (transfer_armed) {
          complete_line_transfer();
        } else {
          sensor.shift_serial(sim::NodeLoad::replace);
        }
        break;
      case EdgeAction::reset_node: sensor.reset_node(); break;
    }
  }

  // Out of line: a readout has hundreds of clock edges for each line transfer, and
  // the other edges stay a few instructions.
  [[gnu::noinline]] void complete_line_transfer() {
    transfer_armed = false;
    const uint64_t now = now_us();
    const bool after_a_pause = now - last_transfer_us >= transfer_pause_us;
    if (after_a_pause && light_falls()) {
      integrate_to(now);
    } else if (transfers_since_update >= sim::sensor_lines && light_falls()) {
      // A whole sweep of the lines since the last update has carried off what fell
      // meanwhile (a clear with the shutter open); adding it would only keep the chip
      // from being empty. What falls during the last sweep stays, as smear does.
      integrated_us = now;
      transfers_since_update = 0;
    } else if (now - integrated_us >= integrate_step_us) {
      integrate_to(now);
    }
    last_transfer_us = now;
    ++transfers_since_update;
    sensor.transfer_line();
  }

  bool light_falls() const { return !(control & line_shutter_closed) && sky.has_light(); }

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
    if (light_falls()) {
      const int points = sky.track_points(t1 - t0);
      for (int i = 0; i < points; ++i) {
        track[static_cast<size_t>(i)] = mount.offset_at(t0 + (i + 0.5) * (t1 - t0) / points);
      }
      sky.collect(t1 - t0, std::span(track.data(), static_cast<size_t>(points)), light.data());
      light_e = light.data();
    }
    sensor.integrate(t0, t1, light_e, (control & line_antibloom) != 0);
    integrated_us = now;
    transfers_since_update = 0;
  }

  SimConfig config;
  Clock* clock;
  // The same clock when the board was built on the virtual clock, else null.
  VirtualClock* virtual_clock;
  // A conversion lasts its time on the virtual clock, unless accesses cost no time
  // there (--sim-access-us=0): then, as behind the real clock, it lasts its accesses,
  // and the board does not stay busy for ever.
  bool spends_access_time;
  bool timed_conversions;
  // In the units of conversion_clock(). Worked out once: a division on every control
  // write would cost more than the rest of the write.
  uint64_t conversion_length;
  bool board_present;
  sim::Sensor sensor;
  sim::Sky sky;
  sim::Mount mount;
  // The store is kept low byte first, so that the copy of an image line (Y running,
  // X fixed) writes neighbouring bytes; frame_store() gives it high byte first.
  std::vector<StoreByte> store_by_x;
  StoreByte* store_bytes;
  mutable std::vector<uint8_t> store;
  std::array<uint8_t, 256> registers{};
  uint8_t mode = 0;
  uint8_t index = 0;
  uint8_t address_high = 0;
  uint8_t control = power_on_control;
  uint8_t guide = 0;
  StatusBytes status_of;
  uint64_t accesses = 0;
  uint64_t conversion_end = 0;
  bool sample_fresh = false;
  ShutterCount shutter;
  uint16_t sample_value = 0;
  bool transfer_armed = false;
  uint64_t integrated_us;
  uint64_t last_transfer_us = 0;
  int transfers_since_update = 0;
  std::vector<float> light;
  std::vector<sim::Offset> track;
};

SimBoard::SimBoard(const SimConfig& config, VirtualClock& clock)
    : impl_(std::make_unique<Impl>(config, clock, &clock, AccessCost::spent)) {}

SimBoard::SimBoard(const SimConfig& config, Clock& clock)
    : impl_(std::make_unique<Impl>(config, clock, nullptr, AccessCost::spent)) {}

SimBoard::SimBoard(const SimConfig& config, RealClock& clock)
    : impl_(std::make_unique<Impl>(config, clock, nullptr, AccessCost::not_spent)) {}

SimBoard::~SimBoard() = default;

// Single writes are mostly the clock patterns of a readout (the frame-store copy
// comes as a sequence), so the control port is decoded first.
void SimBoard::out(uint16_t port, uint8_t value) {
  Impl& m = *impl_;
  m.spend_access();
  if (m.board_present) m.write_port(port, value);
}

void SimBoard::out_sequence(const PortWrite* writes, size_t count) {
  Impl& m = *impl_;
  if (!m.board_present) {
    m.spend_accesses(count);
    return;
  }
  // The frame-store latches live in locals here: a byte store into the frame store
  // could alias any member, which would force every member to be reloaded per write.
  StoreByte* const bytes = m.store_bytes;
  const uint16_t base = m.config.base;
  uint8_t index = m.index, high = m.address_high;
  const bool programming = m.mode == 0;
  size_t i = 0;
  for (; i < count; ++i) {
    const auto offset = static_cast<uint16_t>(writes[i].port - base);
    const uint8_t value = writes[i].value;
    if (offset == port_index) {
      index = value;
    } else if (offset == port_address_high) {
      high = value;
    } else if (offset == port_data && !programming) {
      bytes[static_cast<size_t>(index) << 8 | high] = StoreByte{value};
    } else {
      break;
    }
  }
  // The run's accesses cost their time at once: nothing read the clock between them.
  m.spend_accesses(i);
  m.index = index;
  m.address_high = high;
  // Anything else goes through the ordinary path, one write at a time.
  for (; i < count; ++i) out(writes[i].port, writes[i].value);
}

PollOutcome SimBoard::poll_until(const PortPoll& poll, const PollBound& bound, const Clock& clock) {
  Impl& m = *impl_;
  if (!m.board_present || poll.port != m.config.base + port_status) {
    return PortBus::poll_until(poll, bound, clock);
  }
  if (&clock == m.virtual_clock) return m.poll_status_port<true>(*this, poll, bound, clock);
  return m.poll_status_port<false>(*this, poll, bound, clock);
}

// The steps go straight to the board's ports, without a call per access. The settling
// turns after a poll are left out: the simulated ready line needs no time to settle.
size_t SimBoard::run(std::span<const PortStep> steps, uint8_t* reads, const PollBound& bound,
                     const Clock& clock) {
  Impl& m = *impl_;
  if (!m.board_present) return PortBus::run(steps, reads, bound, clock);
  if (&clock == m.virtual_clock) return m.run_steps<true>(*this, steps, reads, bound, clock);
  return m.run_steps<false>(*this, steps, reads, bound, clock);
}

uint8_t SimBoard::in(uint16_t port) {
  Impl& m = *impl_;
  m.spend_access();
  if (!m.board_present) return unmapped_read;
  return m.read(static_cast<uint16_t>(port - m.config.base));
}

const std::vector<uint8_t>& SimBoard::frame_store() const {
  Impl& m = *impl_;
  for (size_t high = 0; high < 256; ++high)
    for (size_t low = 0; low < 256; ++low)
      m.store[high << 8 | low] = static_cast<uint8_t>(m.store_by_x[low << 8 | high]);
  return m.store;
}
const std::array<uint8_t, 256>& SimBoard::controller_registers() const { return impl_->registers; }
uint8_t SimBoard::mode_register() const { return impl_->mode; }
uint8_t SimBoard::control_lines() const { return impl_->control; }
uint8_t SimBoard::guide_lines() const { return impl_->guide; }
ShutterCount SimBoard::shutter_count() const { return impl_->shutter; }
sim::Offset SimBoard::star_offset() const {
  return impl_->mount.offset_at(Impl::seconds(impl_->now_us()));
}
double SimBoard::chip_temperature_c() const {
  return impl_->sensor.temperature_c(Impl::seconds(impl_->now_us()));
}
const sim::Sky& SimBoard::sky() const { return impl_->sky; }
float SimBoard::charge_e(int x, int y) const { return impl_->sensor.charge_e(x, y); }

}  // namespace ccd
