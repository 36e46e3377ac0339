#pragma once
// A run of port steps built from the board's elementary operations and handed to the
// bus in one call: the busiest sequences (a line of a live or of the full readout, a
// cycle of the chip clear) reach the bus whole instead of access by access. The steps
// are exactly the accesses the operations make one by one.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "board/board.h"
#include "platform/port_bus.h"

namespace ccd {

class PortProgram {
 public:
  // The clock patterns keep the antibloom, cooler and shutter lines of the board's
  // control word as it is now.
  explicit PortProgram(const Board& board);

  void write(uint16_t port, uint8_t value);
  // A write of the level of the run's last two reads (level_of_word).
  void write_level(uint16_t port, int16_t offset, uint8_t shift);
  void read(uint16_t port);
  void shift_pixel();
  void transfer_line();
  void signal_phase();
  void reference_phase();
  void wait_not_busy();
  void wait_ready();
  // High byte first, then the low byte: two reads.
  void read_sample();
  // One pixel read with two samples: the reference sample after reference_phase, the
  // signal sample after signal_phase, each between the busy and ready handshakes. Four
  // reads: reference high and low, signal high and low.
  void double_sampled_pixel();

  // Makes the steps on the board's bus, the reads' bytes going to reads (room for
  // reads_count() of them). no_answer, with gave_up set, when a poll gave up.
  BoardResult run(Board& board, uint8_t* reads) const;
  // The same, telling how many reads were made (all of them unless a poll gave up).
  BoardResult run(Board& board, uint8_t* reads, size_t& reads_made) const;

  size_t size() const { return steps_.size(); }
  size_t reads_count() const { return reads_; }
  // A step already added, to change its value between runs.
  PortStep& step(size_t index) { return steps_[index]; }

 private:
  void clock_pattern(uint8_t pattern);
  template <size_t N>
  void clock_patterns(const uint8_t (&patterns)[N]);
  void poll(uint8_t mask, uint8_t wanted, uint8_t settle_turns);

  BoardPorts ports_;
  uint8_t kept_lines_;
  std::vector<PortStep> steps_;
  size_t reads_ = 0;
};

}  // namespace ccd
