#pragma once
// Key scripts: the keys of a run written down in advance, read instead of (or before)
// the keyboard.
//
// A script is whitespace-separated tokens; '#' outside a quoted text starts a comment
// that runs to the end of the line.
//   Enter Esc Space Backspace Up Down Left Right PgUp PgDn Alt-X   one key each
//   key:CODE      the key of that decimal code, 1 to 511 (a character, or 256 + scan
//                 code): keys without a name, and the '"' a text cannot hold
//   "text"        types each character of text (no escapes; spaces and '#' allowed)
//   wait:MS       the next key arrives MS ms of program time after the previous key
//                 was read, instead of at once (consecutive waits add up); MS may have
//                 up to three decimals (wait:1234.567), down to the microsecond the
//                 program clock counts
//   shot:FILE.png a screenshot the next time the program looks for a key, once the
//                 waits written before it have passed

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ccd {

// One thing the script hands over: a key or a screenshot, due delay_us() after the
// previous key was read (or the start of the run). Twelve bytes, so that a long typed
// text stays small: the delay's 40 bits (twelve days of microseconds) are kept in two
// parts around the key code.
struct ScriptEvent {
  enum class Kind : uint8_t { key, shot };
  Kind kind = Kind::key;
  uint8_t delay_us_high = 0;  // bits 32 to 39 of the delay
  uint16_t code = 0;          // the key code, for a key
  uint32_t shot = 0;          // for a shot, the index of its file in KeyScript::shot_paths
  uint32_t delay_us_low = 0;  // bits 0 to 31 of the delay

  uint64_t delay_us() const { return uint64_t{delay_us_high} << 32 | delay_us_low; }
  // Keeps the low 40 bits; a script's delays stay within script_wait_limit_us.
  void set_delay_us(uint64_t us) {
    delay_us_high = static_cast<uint8_t>(us >> 32);
    delay_us_low = static_cast<uint32_t>(us);
  }
};
static_assert(sizeof(ScriptEvent) == 12, "a loaded script takes twelve bytes a key");

struct KeyScript {
  std::vector<ScriptEvent> events;
  std::vector<std::string> shot_paths;  // the PNG files of the shots, in script order
  // The waits written after the last key: they hold back whatever the keyboard gives
  // once the script is used up.
  uint64_t final_delay_us = 0;

  // The file of a shot event.
  const std::string& shot_path(const ScriptEvent& shot_event) const {
    return shot_paths[shot_event.shot];
  }
  // The memory the loaded script holds: its events and its shots' names.
  size_t memory_bytes() const;
};

enum class ScriptLoad { loaded, failed };

// Why a script was refused; the host words it in the program's language.
enum class ScriptFailure : uint8_t {
  none,
  // A bad token, with its line.
  unknown_token,
  unterminated_text,
  text_needs_space,
  text_not_printable,
  wait_needs_number,
  wait_too_long,
  waits_too_long,  // the waits before one key add up to more than a day
  key_needs_code,
  key_code_out_of_range,
  shot_needs_png,
  // The file itself.
  no_such_file,
  not_regular_file,
  unreadable,
  too_large,
};

struct ScriptError {
  ScriptFailure failure = ScriptFailure::none;
  int line = 0;       // the line of a bad token, from 1
  std::string token;  // the bad token as a message shows it (see below)
  std::string path;   // the script's file, when it was read from one
};

// The longest wait a script may ask for before one key: one day.
inline constexpr uint32_t script_wait_limit_ms = 86'400'000;
inline constexpr uint64_t script_wait_limit_us = uint64_t{script_wait_limit_ms} * 1000;
// The codes key:CODE may give: every character and every 256 + scan code.
inline constexpr int script_key_code_max = 511;
// The most characters of a bad token an error message quotes.
inline constexpr size_t script_quote_limit = 40;

// Reads a script from text. On failure, error gives the line and the token: bytes
// outside printable ASCII as \xNN, at most script_quote_limit characters, a longer
// token cut and ending in "...". The text is read twice, once to count the events and
// once to store them, so the events take exactly the memory they need.
ScriptLoad parse_key_script(std::string_view text, KeyScript& script, ScriptError& error);
// Reads a script from a file; a missing or unreadable file is a failure too. The error
// names the file either way.
ScriptLoad load_key_script(const std::string& path, KeyScript& script, ScriptError& error);
// The key code of a key name ("Enter", "PgUp", ...), or 0 when the name is unknown.
int script_key_code(std::string_view name);
// The name a script gives a key code ("Enter" for 13), or an empty view for a code
// without a name.
std::string_view script_key_name(int code);

}  // namespace ccd
