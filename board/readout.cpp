// The three ways of reading the CCD (the full double-sampled readout and the two
// single-sample live readouts), the live display levels and the copy of a frame into
// the board's frame store.
#include "board/readout.h"

#include <algorithm>
#include <array>
#include <vector>

#include "board/port_program.h"

namespace ccd {

namespace {

constexpr int live_window_first_line = 41;
constexpr int live_window_lines = 82;
constexpr int live_window_first_pixel = 48;
constexpr int live_window_pixels = 96;
constexpr uint16_t sample_bits = 0x0FFF;
constexpr int32_t pedestal = 100;
constexpr int32_t full_scale = 4095;

constexpr size_t reads_per_double_sample = 4;

uint16_t double_sampled_value_of(const uint8_t* reads) {
  const auto reference = static_cast<uint16_t>(reads[0] << 8 | reads[1]);
  const auto signal = static_cast<uint16_t>(reads[2] << 8 | reads[3]);
  return double_sampled_value(signal, reference);
}

// The steps of one line of the full readout: flush the serial register, transfer the
// line, clock out the leading elements, one discarded sample (two reads), then the
// 192 pixels. Every line makes the same steps.
PortProgram full_line_program(const Board& board) {
  PortProgram program(board);
  for (int i = 0; i < line_pixels; ++i) program.shift_pixel();
  program.transfer_line();
  for (int i = 0; i < leading_elements - 1; ++i) {
    program.signal_phase();
    program.reference_phase();
  }
  program.signal_phase();
  program.wait_not_busy();
  program.read(board.ports.sample_low_port);
  program.read(board.ports.sample_high_port);
  program.wait_ready();
  for (int j = 0; j < line_pixels; ++j) program.double_sampled_pixel();
  return program;
}

constexpr size_t discarded_sample_reads = 2;

BoardResult read_all_lines(Board& board, Frame& target, bool reversed) {
  const PortProgram line_program = full_line_program(board);
  std::vector<uint8_t> reads(line_program.reads_count());
  for (int k = 0; k < ccd_lines; ++k) {
    if (line_program.run(board, reads.data()) != BoardResult::ok) return BoardResult::no_answer;
    const int row = reversed ? ccd_lines - 1 - k : k;
    uint16_t* line = target.data() + static_cast<size_t>(row) * line_pixels;
    const uint8_t* pixel_reads = reads.data() + discarded_sample_reads;
    for (int j = 0; j < line_pixels; ++j, pixel_reads += reads_per_double_sample)
      line[j] = double_sampled_value_of(pixel_reads);
  }
  return BoardResult::ok;
}

// The cells of one line of a live pass, handed to the sink together once the line
// is read (or has stopped half-way). Flushed by hand rather than by a destructor: a
// destructor around the line's port accesses makes a build with exceptions carried by
// JavaScript (the web page) route every one of those calls through a trampoline.
class LiveLineCells {
 public:
  LiveLineCells(LiveSink& sink, int16_t mode256) : sink_(sink), mode256_(mode256) {}
  LiveLineCells(const LiveLineCells&) = delete;
  LiveLineCells& operator=(const LiveLineCells&) = delete;

  // A cell for the screen, or one the board kept to its frame store.
  void add(int16_t x, int16_t y, int16_t level, int16_t sample, bool drawn) {
    if (drawn) {
      drawn_[drawn_count_++] = {x, y, level, sample};
    } else {
      kept_[kept_count_++] = {x, y, level, sample};
    }
  }
  void flush() {
    if (drawn_count_ > 0)
      sink_.draw_cells(std::span<const LiveCell>(drawn_.data(), drawn_count_), mode256_);
    if (kept_count_ > 0) sink_.keep_cells(std::span<const LiveCell>(kept_.data(), kept_count_));
    drawn_count_ = 0;
    kept_count_ = 0;
  }

 private:
  LiveSink& sink_;
  int16_t mode256_;
  std::array<LiveCell, line_pixels> drawn_{};
  std::array<LiveCell, line_pixels> kept_{};
  size_t drawn_count_ = 0;
  size_t kept_count_ = 0;
};

// The steps of one line of a live readout, made in one run: the line's transfer, the
// shifts to the first pixel wanted and one discarded sample read, then each pixel from
// Y first down to Y last. A pixel: it is shifted out, the frame store pointed at
// (Y, X) and its single 16-bit sample taken, low byte first; then its display level,
// which the bus works out from the sample just read, is written to the frame store
// and the status read. Only the X of the pixels changes from line to line.
class LiveLineProgram {
 public:
  LiveLineProgram(const Board& board, int lead_shifts, int y_first, int y_last)
      : program_(board), y_first_(y_first) {
    const BoardPorts& ports = board.ports;
    program_.transfer_line();
    for (int i = 0; i < lead_shifts; ++i) program_.shift_pixel();
    program_.wait_not_busy();
    program_.read(ports.sample_low_port);
    for (int y = y_first; y >= y_last; --y) {
      program_.wait_ready();
      program_.shift_pixel();
      program_.write(ports.address_high_port, static_cast<uint8_t>(y));
      x_steps_.push_back(program_.size());
      program_.write(ports.index_port, 0);
      program_.wait_not_busy();
      program_.read(ports.sample_low_port);
      program_.read(ports.sample_high_port);
      program_.write_level(ports.data_port, board.live_offset,
                           static_cast<uint8_t>(board.live_shift));
      program_.read(ports.status_port);
    }
  }

  // Reads the line at X. Each pixel whose store was made goes to the line's cells, to
  // be drawn unless the status read after it asks for the frame store only; a poll that
  // gives up ends the line there.
  BoardResult read(Board& board, LiveSink& sink, int16_t x, int16_t mode256) {
    for (size_t step : x_steps_) program_.step(step).value = static_cast<uint8_t>(x);
    size_t reads_made = 0;
    const BoardResult result = program_.run(board, reads_.data(), reads_made);
    // A pixel's store was made once the status read after it was.
    const size_t pixels_read =
        reads_made > discarded_reads ? (reads_made - discarded_reads) / reads_per_pixel : 0;
    LiveLineCells cells(sink, mode256);
    const uint8_t* pixel = reads_.data() + discarded_reads;
    for (size_t i = 0; i < pixels_read; ++i, pixel += reads_per_pixel) {
      const auto y = static_cast<int16_t>(y_first_ - static_cast<int>(i));
      const auto raw = static_cast<int16_t>(static_cast<uint16_t>(pixel[0] | pixel[1] << 8));
      const uint8_t status = pixel[2];
      const uint8_t d = live_level(board, raw);
      board.display_level = static_cast<int16_t>(mode256 == 1 ? d : d / 16);
      cells.add(x, y, board.display_level, raw, (status & status_frame_store_only) == 0);
    }
    cells.flush();
    return result;
  }

 private:
  static constexpr size_t discarded_reads = 1;
  static constexpr size_t reads_per_pixel = 3;  // sample low, sample high, status

  PortProgram program_;
  int y_first_;
  std::vector<size_t> x_steps_;
  std::array<uint8_t, discarded_reads + reads_per_pixel * line_pixels> reads_{};
};

// X of the k-th line read among `lines` lines starting at first_x: the highest first
// in order A, the lowest first in order B.
int16_t line_x(int k, int lines, int first_x, bool reversed) {
  return static_cast<int16_t>(first_x + (reversed ? k : lines - 1 - k));
}

}  // namespace

uint16_t double_sampled_value(uint16_t signal_sample, uint16_t reference_sample) {
  int32_t v = static_cast<int32_t>(signal_sample & sample_bits) + pedestal;
  if (v > full_scale) v = full_scale;
  v -= static_cast<int32_t>(reference_sample & sample_bits);
  if (v < 0) v = 0;
  return static_cast<uint16_t>(v);
}

uint16_t begin_readout(Board& board) {
  const uint16_t saved = board.control_word;
  board.gave_up = false;
  board.control_word = static_cast<uint16_t>(board.control_word & ~control_antibloom);
  write_control_word(board);
  return saved;
}

BoardResult end_readout(Board& board, uint16_t saved_control_word, BoardResult result) {
  board.control_word = saved_control_word;
  write_control_word(board);
  return result;
}

bool lines_reversed(Board& board) {
  return (board.bus->in(board.ports.status_port) & status_reverse_lines) != 0;
}

BoardResult read_double_sampled_pixel(Board& board, uint16_t& value) {
  PortProgram program(board);
  program.double_sampled_pixel();
  uint8_t reads[reads_per_double_sample] = {};
  if (program.run(board, reads) != BoardResult::ok) return BoardResult::no_answer;
  value = double_sampled_value_of(reads);
  return BoardResult::ok;
}

BoardResult ccd_read_frame(Board& board, Frame& frame) {
  // The readout goes into a scratch frame so that a board that stops answering
  // half-way leaves the target as it was.
  Frame scratch;
  const uint16_t saved = begin_readout(board);
  const bool reversed = lines_reversed(board);
  const BoardResult result = read_all_lines(board, scratch, reversed);
  if (result == BoardResult::ok) frame = scratch;
  return end_readout(board, saved, result);
}

BoardResult live_full_frame(Board& board, LiveSink& sink, int16_t mode256) {
  const uint16_t saved = begin_readout(board);
  const bool reversed = lines_reversed(board);
  LiveLineProgram line(board, leading_elements, line_pixels - 1, 0);
  BoardResult result = BoardResult::ok;
  for (int k = 0; k < ccd_lines && result == BoardResult::ok; ++k) {
    result = line.read(board, sink, line_x(k, ccd_lines, 0, reversed), mode256);
  }
  return end_readout(board, saved, result);
}

BoardResult live_sub_frame(Board& board, LiveSink& sink, int16_t mode256) {
  const uint16_t saved = begin_readout(board);
  for (int i = 0; i < live_window_first_line; ++i) transfer_line(board);
  const bool reversed = lines_reversed(board);
  const int lead_shifts = leading_elements + live_window_first_pixel;
  const int y_first = live_window_first_pixel + live_window_pixels - 1;
  LiveLineProgram line(board, lead_shifts, y_first, live_window_first_pixel);
  BoardResult result = BoardResult::ok;
  for (int k = 0; k < live_window_lines && result == BoardResult::ok; ++k) {
    const int16_t x = line_x(k, live_window_lines, live_window_first_line, reversed);
    result = line.read(board, sink, x, mode256);
  }
  return end_readout(board, saved, result);
}

uint8_t live_level(const Board& board, int16_t raw_sample) {
  return level_of_word(static_cast<uint16_t>(raw_sample), board.live_offset,
                       static_cast<uint8_t>(board.live_shift));
}

void load_frame_store(Board& board, const Frame& frame) {
  const BoardPorts& ports = board.ports;
  const uint16_t* value = frame.data();
  // One image line at a time: address high (Y), address low (X), data, per pixel.
  std::array<PortWrite, 3 * frame_y_size> writes;
  for (int x = frame_x_size - 1; x >= 0; --x) {
    size_t n = 0;
    for (int y = frame_y_size - 1; y >= 0; --y, ++value) {
      const auto level = static_cast<uint8_t>(std::min<uint16_t>(*value >> 4, 255));
      writes[n++] = {ports.address_high_port, static_cast<uint8_t>(y)};
      writes[n++] = {ports.index_port, static_cast<uint8_t>(x)};
      writes[n++] = {ports.data_port, level};
    }
    board.bus->out_sequence(writes.data(), n);
  }
}

}  // namespace ccd
