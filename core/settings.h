#pragma once
// The 23 settings, numbered 1 to 23, with their initial values. Times are signed
// 32-bit counts of hundredths of a second; "I" settings are signed 8-bit; choice
// settings are 8-bit indexes.

#include <cstdint>
#include <string>

namespace ccd {

// How many settings there are; every table by setting number has setting_count + 1
// entries (entry 0 unused).
inline constexpr int16_t setting_count = 23;

struct Settings {
  int8_t active_frame = 1;      // 01
  uint8_t cooler = 0;           // 02 OFF/ON
  int32_t flat_exposure = 10;   // 03
  int32_t therm_exposure = 10;  // 04
  int32_t exposure_time = 10;   // 05
  uint8_t adjust_mode = 0;      // 06 NONE/FLAT/THERM
  uint8_t auto_stretch = 0;     // 07 OFF/ON
  int32_t focus_time = 10;      // 08
  int8_t window_size = 1;       // 09
  int8_t dest_frame = 2;        // 10
  int8_t source_frame = 1;      // 11
  uint8_t clipping = 1;         // 12 OFF/ON
  int8_t zoom_window = 0;       // 13
  int8_t square_size = 10;      // 14
  int8_t guide_mode = 1;        // 15
  uint8_t text_color = 0;       // 16 WHITE/RED
  uint8_t text_intensity = 0;   // 17 LOW/MED/HIGH
  std::string image_path;       // 18, at most 99 characters
  int8_t false_color = 0;       // 19
  int8_t focus_scale = 4;       // 20
  int8_t focus_offset = 0;      // 21
  int8_t guide_factor = 8;      // 22
  uint8_t antibloom = 0;        // 23 OFF/ON
};

inline constexpr uint8_t adjust_none = 0, adjust_flat = 1, adjust_therm = 2;

}  // namespace ccd
