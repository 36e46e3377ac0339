#pragma once
// The setting table: prompt, kind and limits of each of the 23 settings, and the
// editors that show and change them.

#include <array>
#include <cstdint>
#include <string>

namespace ccd {

struct Station;

enum class SettingKind : char { integer = 'I', choice = 'S', time = 'T', path = 'P' };

struct SettingEntry {
  const char* label = nullptr;
  SettingKind kind = SettingKind::integer;
  int16_t first_name = 0;
  int16_t minimum = 0;
  int16_t maximum = 0;
};

using SettingTable = std::array<SettingEntry, 24>;  // entries 1..23

inline constexpr int32_t time_setting_maximum = 399999;

void build_setting_table(Station& s);
void edit_setting(Station& s, int16_t row);
void show_setting_value(Station& s, int16_t setting);
void show_time_value(Station& s, int32_t hundredths);
int16_t read_number(Station& s, int16_t digits);
int32_t read_time(Station& s);
// Fills text and returns its length + 1, or 0 on Esc (text untouched).
int16_t read_text(Station& s, std::string& text, int16_t maximum);
void add_path_separator(Station& s);
void apply_text_color(Station& s);

}  // namespace ccd
