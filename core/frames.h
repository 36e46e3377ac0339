#pragma once
// The six frames. A frame is 192 x 165 = 31,680 unsigned 16-bit values. The image
// axes are X 0..164 and Y 0..191; pixel (X, Y) is element (164 - X) * 192 + (191 - Y),
// so Y varies fastest and element 0 is pixel (164, 191).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "core/frame_facts.h"

namespace ccd {

inline constexpr int frame_x_size = 165;
inline constexpr int frame_y_size = 192;
inline constexpr size_t frame_pixels = 31680;
inline constexpr uint16_t flat_unity = 2048;

using Frame = std::array<uint16_t, frame_pixels>;

inline constexpr size_t frame_element(int x, int y) {
  return static_cast<size_t>(164 - x) * 192 + static_cast<size_t>(191 - y);
}

inline constexpr int thermal_frame = 4;
inline constexpr int bias_frame = 5;
inline constexpr int flat_frame = 6;

// frame_table: frames numbered 1 to 6 (index 0 unused), each with its facts.
struct Frames {
  std::array<Frame, 7> table{};
  std::array<FrameFacts, 7> facts{};
  Frame& operator[](int number) { return table[static_cast<size_t>(number)]; }
  const Frame& operator[](int number) const { return table[static_cast<size_t>(number)]; }
  FrameFacts& facts_of(int number) { return facts[static_cast<size_t>(number)]; }
  const FrameFacts& facts_of(int number) const { return facts[static_cast<size_t>(number)]; }
  // The number 1..6 of a frame of the table, 0 for any other frame.
  int number_of(const Frame& frame) const {
    for (int n = 1; n < static_cast<int>(table.size()); ++n) {
      if (&frame == &table[static_cast<size_t>(n)]) return n;
    }
    return 0;
  }
  // One more line of the history of a frame of the table; any other frame has none.
  void add_history_of(const Frame& frame, std::string line) {
    if (const int number = number_of(frame)) add_history(facts_of(number), std::move(line));
  }
};

}  // namespace ccd
