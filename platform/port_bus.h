#pragma once
// The camera board is reached only through 8-bit I/O ports: write a byte to a port,
// read a byte from a port. Everything above this interface is the same whether the
// board is simulated, real, or traced.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/clock.h"

namespace ccd {

struct PortWrite {
  uint16_t port = 0;
  uint8_t value = 0;
};

// A status poll: port is read until (value & mask) == wanted.
struct PortPoll {
  uint16_t port = 0;
  uint8_t mask = 0;
  uint8_t wanted = 0;
};

// Whether a read of value answers the poll.
inline bool answers(const PortPoll& poll, uint8_t value) {
  return (value & poll.mask) == poll.wanted;
}

// How a poll ended: whether the last read answered, and how many reads were made.
struct PollOutcome {
  bool answered = false;
  uint32_t polls = 0;
};

// When a poll gives up: after max_polls reads, or when a look at the clock, one every
// reads_per_clock_look (at least 1) reads after the first, finds deadline_us of
// program time gone since the first read. An answer at the first read costs no look
// at the clock.
struct PollBound {
  uint32_t max_polls = 0;
  uint32_t reads_per_clock_look = 1;
  uint64_t deadline_us = 0;
};

// One step of a port run: a write, a read, a status poll, or a write of a level worked
// out from the run's last two reads (level_of_word). A poll with settle_turns lets that
// many empty loop turns pass after its answer, before the next access (a board's ready
// line needs a moment to settle).
struct PortStep {
  enum class Kind : uint8_t { write, read, poll, write_level };
  Kind kind = Kind::write;
  uint8_t value = 0;  // write: the byte written
  uint8_t mask = 0;   // poll: as PortPoll
  uint8_t wanted = 0;
  uint8_t settle_turns = 0;
  uint8_t level_shift = 0;  // write_level: as level_of_word
  uint16_t port = 0;
  int16_t level_offset = 0;
};

// The byte a write_level step writes: the 16-bit word of the run's last two reads (the
// earlier one its low byte, 0 for reads the run has not made), taken as signed, less
// offset (0 when it is not above offset), shifted right by shift, at most 255. A live
// readout stores each pixel's display level so, the sample and the store of a whole
// line going to the bus in one run.
inline uint8_t level_of_word(uint16_t word, int16_t offset, uint8_t shift) {
  const auto sample = static_cast<int16_t>(word);
  uint16_t level = 0;
  if (sample > offset) level = static_cast<uint16_t>(sample - offset);
  level = shift < 16 ? static_cast<uint16_t>(level >> shift) : uint16_t{0};
  return static_cast<uint8_t>(std::min<uint16_t>(level, 255));
}

// The byte a write_level step writes in a run whose reads so far went from first_read
// up to next_read.
inline uint8_t level_of_step(const PortStep& step, const uint8_t* first_read,
                             const uint8_t* next_read) {
  const auto reads = next_read - first_read;
  const uint16_t low = reads >= 2 ? next_read[-2] : 0;
  const uint16_t high = reads >= 1 ? next_read[-1] : 0;
  return level_of_word(static_cast<uint16_t>(high << 8 | low), step.level_offset, step.level_shift);
}

// Empty loop turns that the compiler may not remove.
inline void empty_turns(int turns) {
  for (int turn = 0; turn < turns; ++turn) std::atomic_signal_fence(std::memory_order_seq_cst);
}

class PortBus {
 public:
  virtual ~PortBus() = default;
  virtual void out(uint16_t port, uint8_t value) = 0;
  virtual uint8_t in(uint16_t port) = 0;
  // Writes one after the other, exactly as that many out() calls would; a bus may do
  // it faster (the frame-store copy is 95,000 writes in a row).
  virtual void out_sequence(const PortWrite* writes, size_t count) {
    for (size_t i = 0; i < count; ++i) out(writes[i].port, writes[i].value);
  }
  // Reads poll.port until the poll is answered or its bound gives up. A bus may work
  // the reads out instead of making them one by one (a handshake can wait through
  // thousands of reads of a busy board), but it ends where they would end, at their
  // cost in program time.
  virtual PollOutcome poll_until(const PortPoll& poll, const PollBound& bound, const Clock& clock);
  // Makes the steps in order, exactly as out(), in() and poll_until() one by one would,
  // each read's byte going to reads in order, and stops after a poll that gave up.
  // Returns the steps made: fewer than given only when the last one made is a poll that
  // gave up. A bus may make them faster (a line of a live readout is two thousand
  // accesses, a line of the full readout three thousand).
  virtual size_t run(std::span<const PortStep> steps, uint8_t* reads, const PollBound& bound,
                     const Clock& clock) {
    size_t made = 0;
    const uint8_t* const first_read = reads;
    for (const PortStep& step : steps) {
      ++made;
      switch (step.kind) {
        case PortStep::Kind::write: out(step.port, step.value); break;
        case PortStep::Kind::read: *reads++ = in(step.port); break;
        case PortStep::Kind::poll:
          if (!poll_until({step.port, step.mask, step.wanted}, bound, clock).answered) return made;
          empty_turns(step.settle_turns);
          break;
        case PortStep::Kind::write_level:
          out(step.port, level_of_step(step, first_read, reads));
          break;
      }
    }
    return made;
  }
};

// How a poll of a bus whose reads take real time (the machine's ports) keeps from
// holding a core while a board does not answer: back to back for spin_us, far longer
// than a working board's handshake takes, then one read every pause_us. The default
// never pauses.
struct PollPacing {
  uint64_t spin_us = ~uint64_t{0};
  uint64_t pause_us = 0;
};

// Polls bus to the bound, as PortBus::poll_until describes, and once pacing.spin_us
// has gone since the first read, calls pause_for_us(us) between reads (at most
// pacing.pause_us, and never past the deadline).
template <typename Pause>
PollOutcome paced_poll(PortBus& bus, const PortPoll& poll, const PollBound& bound,
                       const Clock& clock, const PollPacing& pacing, Pause pause_for_us) {
  if (bound.max_polls == 0) return {false, 0};
  if (answers(poll, bus.in(poll.port))) return {true, 1};
  const uint64_t first_read_us = clock.now_us();
  const uint64_t deadline_us = first_read_us + bound.deadline_us;
  bool paced = false;
  for (uint32_t polls = 1; polls < bound.max_polls; ++polls) {
    if (answers(poll, bus.in(poll.port))) return {true, polls + 1};
    if (!paced && polls % bound.reads_per_clock_look != 0) continue;
    const uint64_t now_us = clock.now_us();
    if (now_us >= deadline_us) return {false, polls + 1};
    paced = paced || now_us - first_read_us >= pacing.spin_us;
    if (paced) pause_for_us(std::min(pacing.pause_us, deadline_us - now_us));
  }
  return {false, bound.max_polls};
}

inline PollOutcome PortBus::poll_until(const PortPoll& poll, const PollBound& bound,
                                       const Clock& clock) {
  return paced_poll(*this, poll, bound, clock, PollPacing{}, [](uint64_t) {});
}

// No board at all: writes vanish and every read gives 0xFF, as an empty ISA slot does.
class EmptyBus final : public PortBus {
 public:
  void out(uint16_t, uint8_t) override {}
  uint8_t in(uint16_t) override { return 0xFF; }
};

}  // namespace ccd
