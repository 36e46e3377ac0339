// The board's port map, its one-time set-up, the slow control lines and the
// elementary clock and sample steps. Every access goes through the port bus; the
// byte sequences here are the board's wire format and their order matters.
#include "board/board.h"

#include <algorithm>
#include <cstddef>

#include "board/port_program.h"

namespace ccd {

namespace {

// The clock lines of control_port. The idle word (every direct write of control_word)
// has A high and B, C and T low; each clock pattern replaces the whole clock field.
constexpr uint8_t clock_a_reset = 0x40;     // A: the output node's reset gate
constexpr uint8_t clock_b_serial = 0x20;    // B: the serial register clock
constexpr uint8_t clock_c = 0x10;           // C: high in every clock pattern
constexpr uint8_t clock_t_transfer = 0x02;  // T: line transfer

// What a clock pattern keeps of control_word: antibloom, cooler and shutter.
constexpr uint16_t clock_keep_mask = control_antibloom | control_cooler | control_shutter_closed;

// One display-controller register byte: index_port = index, then data_port = value.
struct RegisterByte {
  uint8_t index;
  uint8_t value;
};

// Steps 2 to 4 of the set-up: the high byte of register 0x2C is written 0 before its
// low byte and then its final value; the high byte of 0x30 before and after its low.
constexpr RegisterByte controller_head[] = {
    {0x2E, 0x00}, {0x32, 0x22}, {0x2C, 0x80}, {0x2E, 0x50}, {0x30, 0x00}, {0x32, 0x22},
    {0x40, 0x00}, {0x42, 0x00}, {0x24, 0x00}, {0x26, 0x0C}, {0x00, 0x2D}, {0x02, 0x00},
    {0x04, 0x5B}, {0x06, 0x00}, {0x08, 0x59}, {0x0A, 0x01}, {0x0C, 0x87}, {0x0E, 0x01},
};

// Vertical timing: 3, 27, 230, 254 for the short frame (status bit 0x10 clear) and
// 4, 53, 256, 305 for the long frame.
constexpr RegisterByte vertical_short_frame[] = {
    {0x10, 0x03}, {0x12, 0x00}, {0x14, 0x1B}, {0x16, 0x00},
    {0x18, 0xE6}, {0x1A, 0x00}, {0x1C, 0xFE}, {0x1E, 0x00},
};
constexpr RegisterByte vertical_long_frame[] = {
    {0x10, 0x04}, {0x12, 0x00}, {0x14, 0x35}, {0x16, 0x00},
    {0x18, 0x00}, {0x1A, 0x01}, {0x1C, 0x31}, {0x1E, 0x01},
};

constexpr RegisterByte controller_tail[] = {
    {0x20, 0x04}, {0x22, 0x00}, {0x28, 0x00}, {0x2A, 0x00},
    {0x38, 0x00}, {0x3A, 0x00}, {0x3C, 0x00}, {0x3E, 0x00},
};

constexpr uint8_t mode_programming = 0x00;
constexpr uint8_t mode_operation = 0x0B;
constexpr uint8_t frame_store_background = 48;

template <size_t N>
void write_registers(Board& board, const RegisterByte (&bytes)[N]) {
  for (const RegisterByte& b : bytes) {
    board.bus->out(board.ports.index_port, b.index);
    board.bus->out(board.ports.data_port, b.value);
  }
}

void write_clock_pattern(Board& board, uint8_t pattern) {
  const auto kept = static_cast<uint16_t>(board.control_word & clock_keep_mask);
  board.bus->out(board.ports.control_port, static_cast<uint8_t>(kept + pattern));
}

void write_guide_word(Board& board) {
  board.bus->out(board.ports.guide_port, static_cast<uint8_t>(board.guide_word & 0xFF));
}

// Reads of status_port between two looks at the clock.
constexpr uint32_t polls_per_clock_read = 64;

const PollBound board_poll_bound{poll_limit, polls_per_clock_read, poll_deadline_us};

// Polls status_port until (status & mask) == wanted, as one bus call. The first poll
// costs nothing extra; only a board that keeps us waiting makes us read the clock,
// and then only every 64 polls. The poll count bounds the wait even where reading the
// board costs no program time.
BoardResult poll_status(Board& board, uint8_t mask, uint8_t wanted) {
  const PortPoll poll{board.ports.status_port, mask, wanted};
  if (board.bus->poll_until(poll, board_poll_bound, *board.clock).answered) return BoardResult::ok;
  board.gave_up = true;
  return BoardResult::no_answer;
}

// The short settle after status_ready rises: ten empty loop turns.
constexpr uint8_t settle_turns_after_ready = 10;

// The clock patterns of the elementary steps, in the order they are written.
constexpr uint8_t shift_pixel_patterns[] = {clock_a_reset | clock_c,
                                            clock_a_reset | clock_b_serial | clock_c};
constexpr uint8_t transfer_line_patterns[] = {clock_a_reset | clock_c | clock_t_transfer,
                                              clock_a_reset | clock_c,
                                              clock_a_reset | clock_b_serial | clock_c};
constexpr uint8_t signal_phase_patterns[] = {clock_a_reset | clock_c, clock_b_serial | clock_c,
                                             clock_c};
constexpr uint8_t reference_phase_patterns[] = {clock_b_serial | clock_c,
                                                clock_a_reset | clock_b_serial | clock_c, clock_c};

template <size_t N>
void write_clock_patterns(Board& board, const uint8_t (&patterns)[N]) {
  for (uint8_t pattern : patterns) write_clock_pattern(board, pattern);
}

}  // namespace

void set_board_ports(Board& board) {
  const uint16_t base = board.board_base;
  BoardPorts& p = board.ports;
  p.status_port = base;
  p.data_port = static_cast<uint16_t>(base + 1);
  p.index_port = static_cast<uint16_t>(base + 2);
  p.address_high_port = static_cast<uint16_t>(base + 3);
  p.sample_low_port = static_cast<uint16_t>(base + 4);
  p.sample_high_port = static_cast<uint16_t>(base + 5);
  p.mode_port = static_cast<uint16_t>(base + 6);
  p.control_port = static_cast<uint16_t>(base + 8);
  p.guide_port = static_cast<uint16_t>(base + 9);
}

void init_board(Board& board) {
  board.bus->out(board.ports.mode_port, mode_programming);
  board.bus->out(board.ports.index_port, 0x00);
  board.bus->out(board.ports.address_high_port, 0x00);
  write_registers(board, controller_head);
  const uint8_t status = board.bus->in(board.ports.status_port);
  if (status & status_long_frame) {
    write_registers(board, vertical_long_frame);
  } else {
    write_registers(board, vertical_short_frame);
  }
  write_registers(board, controller_tail);
  board.bus->out(board.ports.mode_port, mode_operation);
}

void clear_frame_store(Board& board) {
  board.bus->out(board.ports.mode_port, mode_operation);
  for (int high = 0; high < 256; ++high) {
    board.bus->out(board.ports.address_high_port, static_cast<uint8_t>(high));
    for (int low = 0; low < 256; ++low) {
      board.bus->out(board.ports.index_port, static_cast<uint8_t>(low));
      board.bus->out(board.ports.data_port, frame_store_background);
    }
  }
}

void write_control_word(Board& board) {
  board.bus->out(board.ports.control_port, static_cast<uint8_t>(board.control_word & 0xFF));
}

void shutter_open(Board& board) {
  board.control_word = static_cast<uint16_t>(board.control_word & ~control_shutter_closed);
  write_control_word(board);
}

void shutter_close(Board& board) {
  const uint64_t closing_us = board.clock->now_us();
  board.control_word = static_cast<uint16_t>(board.control_word | control_shutter_closed);
  write_control_word(board);
  // The shutter blades need 40 ms to settle before the chip may be read.
  board.clock->sleep_until_us(closing_us + 40'000);
}

void cooler_on(Board& board) {
  board.control_word = static_cast<uint16_t>(board.control_word | control_cooler);
  write_control_word(board);
}

void cooler_off(Board& board) {
  board.control_word = static_cast<uint16_t>(board.control_word & ~control_cooler);
  write_control_word(board);
}

void apply_antibloom(Board& board, uint8_t value, bool write_now) {
  if (value == 1) {
    board.control_word = static_cast<uint16_t>(board.control_word | control_antibloom);
  } else {
    board.control_word = static_cast<uint16_t>(board.control_word & ~control_antibloom);
  }
  if (write_now) write_control_word(board);
}

void guide_line_on(Board& board, uint16_t line) {
  board.guide_word = static_cast<uint16_t>(board.guide_word | line);
  write_guide_word(board);
}

void guide_line_off(Board& board, uint16_t line) {
  board.guide_word = static_cast<uint16_t>(board.guide_word & ~line);
  write_guide_word(board);
}

// One low pulse of B with A and C high: the serial register moves on by one element.
void shift_pixel(Board& board) { write_clock_patterns(board, shift_pixel_patterns); }

// T pulsed while B is low, then B back high: one CCD line moves into the serial
// register.
void transfer_line(Board& board) { write_clock_patterns(board, transfer_line_patterns); }

// A high then low while B pulses high: the next element moves onto the output node
// ahead of the signal sample.
void signal_phase(Board& board) { write_clock_patterns(board, signal_phase_patterns); }

// B high, A pulses high, both end low: the output node is reset ahead of the reference
// sample.
void reference_phase(Board& board) { write_clock_patterns(board, reference_phase_patterns); }

BoardResult wait_not_busy(Board& board) { return poll_status(board, status_busy, 0); }

BoardResult wait_ready(Board& board) {
  const BoardResult result = poll_status(board, status_ready, status_ready);
  if (result == BoardResult::ok) empty_turns(settle_turns_after_ready);
  return result;
}

uint16_t read_sample(Board& board) {
  const uint8_t high = board.bus->in(board.ports.sample_high_port);
  const uint8_t low = board.bus->in(board.ports.sample_low_port);
  return static_cast<uint16_t>((high << 8) | low);
}

PortProgram::PortProgram(const Board& board)
    : ports_(board.ports),
      kept_lines_(static_cast<uint8_t>(board.control_word & clock_keep_mask)) {}

void PortProgram::write(uint16_t port, uint8_t value) {
  steps_.push_back({.kind = PortStep::Kind::write, .value = value, .port = port});
}

void PortProgram::write_level(uint16_t port, int16_t offset, uint8_t shift) {
  steps_.push_back({.kind = PortStep::Kind::write_level,
                    .level_shift = shift,
                    .port = port,
                    .level_offset = offset});
}

void PortProgram::read(uint16_t port) {
  steps_.push_back({.kind = PortStep::Kind::read, .port = port});
  ++reads_;
}

void PortProgram::clock_pattern(uint8_t pattern) {
  write(ports_.control_port, static_cast<uint8_t>(kept_lines_ + pattern));
}

void PortProgram::poll(uint8_t mask, uint8_t wanted, uint8_t settle_turns) {
  steps_.push_back({.kind = PortStep::Kind::poll,
                    .mask = mask,
                    .wanted = wanted,
                    .settle_turns = settle_turns,
                    .port = ports_.status_port});
}

template <size_t N>
void PortProgram::clock_patterns(const uint8_t (&patterns)[N]) {
  for (uint8_t pattern : patterns) clock_pattern(pattern);
}

void PortProgram::shift_pixel() { clock_patterns(shift_pixel_patterns); }

void PortProgram::transfer_line() { clock_patterns(transfer_line_patterns); }

void PortProgram::signal_phase() { clock_patterns(signal_phase_patterns); }

void PortProgram::reference_phase() { clock_patterns(reference_phase_patterns); }

void PortProgram::wait_not_busy() { poll(status_busy, 0, 0); }

void PortProgram::wait_ready() { poll(status_ready, status_ready, settle_turns_after_ready); }

void PortProgram::read_sample() {
  read(ports_.sample_high_port);
  read(ports_.sample_low_port);
}

void PortProgram::double_sampled_pixel() {
  reference_phase();
  wait_not_busy();
  read_sample();
  wait_ready();
  signal_phase();
  wait_not_busy();
  read_sample();
  wait_ready();
}

BoardResult PortProgram::run(Board& board, uint8_t* reads) const {
  size_t reads_made = 0;
  return run(board, reads, reads_made);
}

BoardResult PortProgram::run(Board& board, uint8_t* reads, size_t& reads_made) const {
  const size_t made = board.bus->run(steps_, reads, board_poll_bound, *board.clock);
  if (made == steps_.size()) {
    reads_made = reads_;
    return BoardResult::ok;
  }
  reads_made = static_cast<size_t>(
      std::count_if(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(made),
                    [](const PortStep& step) { return step.kind == PortStep::Kind::read; }));
  board.gave_up = true;
  return BoardResult::no_answer;
}

}  // namespace ccd
