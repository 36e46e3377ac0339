#pragma once
// The setting table: prompt, kind, limits and value of each of the 23 settings, and
// the editors that show and change them.

#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "core/settings.h"

namespace ccd {

struct Station;

enum class SettingKind : char { integer = 'I', choice = 'S', time = 'T', path = 'P' };

// Where a setting's value lives in Settings; its type follows the kind: integer
// settings are signed bytes, choices unsigned bytes, times 32-bit hundredths, the path
// a string.
using SettingMember = std::variant<std::monostate, int8_t Settings::*, uint8_t Settings::*,
                                   int32_t Settings::*, std::string Settings::*>;

struct SettingEntry {
  const char* label = nullptr;
  SettingKind kind = SettingKind::integer;
  int16_t first_name = 0;
  int16_t minimum = 0;
  int16_t maximum = 0;
  SettingMember member;
};

using SettingTable = std::array<SettingEntry, setting_count + 1>;  // entry 0 unused

inline constexpr int32_t time_setting_maximum = 399999;

void build_setting_table(Station& s);
void edit_setting(Station& s, int row);
void show_setting_value(Station& s, int16_t setting);
void show_time_value(Station& s, int32_t hundredths);
void add_path_separator(Station& s);
void apply_text_color(Station& s);

}  // namespace ccd
