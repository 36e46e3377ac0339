#pragma once
// Driver of the camera interface board: ten 8-bit ports at a base of 0x120, 0x130,
// 0x320 or 0x330, reached only through the port bus. The port map, the two output
// shadow words, the status bits and the elementary clock and sample steps.

#include <cstdint>

#include "platform/clock.h"
#include "platform/port_bus.h"

namespace ccd {

// Status bits of status_port (read-only port base+0).
inline constexpr uint8_t status_frame_store_only = 0x01;
inline constexpr uint8_t status_reverse_lines = 0x04;
inline constexpr uint8_t status_long_frame = 0x10;
inline constexpr uint8_t status_busy = 0x40;
inline constexpr uint8_t status_ready = 0x80;

// Bits of control_word (written to control_port, base+8).
inline constexpr uint16_t control_antibloom = 0x80;
inline constexpr uint16_t control_cooler = 0x08;
inline constexpr uint16_t control_shutter_closed = 0x04;

// Guide lines of guide_word (written to guide_port, base+9); 0x20 is set in every write.
inline constexpr uint16_t guide_axis1_plus = 0x08;
inline constexpr uint16_t guide_axis1_minus = 0x04;
inline constexpr uint16_t guide_axis2_plus = 0x02;
inline constexpr uint16_t guide_axis2_minus = 0x01;
inline constexpr uint16_t guide_always = 0x20;

// Whether the board answered every handshake of an operation.
enum class BoardResult { ok, no_answer };

// Where the board answers when no option names another base.
inline constexpr uint16_t default_board_base = 0x120;

struct BoardPorts {
  uint16_t status_port = 0x120;
  uint16_t data_port = 0x121;
  uint16_t index_port = 0x122;
  uint16_t address_high_port = 0x123;
  uint16_t sample_low_port = 0x124;
  uint16_t sample_high_port = 0x125;
  uint16_t mode_port = 0x126;
  uint16_t control_port = 0x128;
  uint16_t guide_port = 0x129;
};

struct Board {
  Board(PortBus& bus_, Clock& clock_) : bus(&bus_), clock(&clock_) {}
  PortBus* bus;
  Clock* clock;
  uint16_t board_base = default_board_base;
  BoardPorts ports;
  uint16_t control_word = 0x0040;
  uint16_t guide_word = 0x0020;
  int16_t live_offset = 0;  // 0..508
  int16_t live_shift = 0;   // 0..4
  int16_t display_level = 0;
  // Set when a status poll gave up; the readout that started it reports no_answer.
  bool gave_up = false;
};

// Port variables from board_base: base+1..+6, +8, +9 (base+7 is never used).
void set_board_ports(Board& board);
void init_board(Board& board);
void clear_frame_store(Board& board);
void shutter_open(Board& board);
void shutter_close(Board& board);  // ends with a 40 ms wait
void cooler_on(Board& board);
void cooler_off(Board& board);
void apply_antibloom(Board& board, uint8_t value, bool write_now);
void guide_line_on(Board& board, uint16_t line);
void guide_line_off(Board& board, uint16_t line);
void shift_pixel(Board& board);
void transfer_line(Board& board);
void signal_phase(Board& board);
void reference_phase(Board& board);
// Writes the low byte of control_word to control_port (clock lines to the idle word).
void write_control_word(Board& board);
// Bounded polls of status_port. no_answer (and gave_up set) when the board has not
// answered within poll_deadline_us of program time or poll_limit polls.
BoardResult wait_not_busy(Board& board);
BoardResult wait_ready(Board& board);
// High byte (sample_high_port) first, then the low byte.
uint16_t read_sample(Board& board);

inline constexpr uint64_t poll_deadline_us = 1'000'000;
inline constexpr uint32_t poll_limit = 4'000'000;

}  // namespace ccd
