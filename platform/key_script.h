#pragma once
// Key scripts: the keys of a run written down in advance, read instead of (or before)
// the keyboard.
//
// A script is whitespace-separated tokens; '#' outside a quoted text starts a comment
// that runs to the end of the line.
//   Enter Esc Space Backspace Up Down Left Right PgUp PgDn Alt-X   one key each
//   "text"        types each character of text (no escapes; spaces and '#' allowed)
//   wait:MS       the next key arrives MS ms of program time after the previous key
//                 was read, instead of at once (consecutive waits add up)
//   shot:FILE.png a screenshot the next time the program looks for a key, once the
//                 waits written before it have passed

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ccd {

// One thing the script hands over: a key or a screenshot, due delay_ms after the
// previous key was read.
struct ScriptEvent {
  enum class Kind { key, shot };
  Kind kind = Kind::key;
  int code = 0;           // the key code, for a key
  std::string shot_path;  // the PNG file, for a shot
  uint32_t delay_ms = 0;  // after the previous key was read (or the start of the run)
};

struct KeyScript {
  std::vector<ScriptEvent> events;
  // The waits written after the last key: they hold back whatever the keyboard gives
  // once the script is used up.
  uint32_t final_delay_ms = 0;
};

enum class ScriptLoad { loaded, failed };

// The longest wait a script may ask for: one day.
inline constexpr uint32_t script_wait_limit_ms = 86'400'000;

// Reads a script from text. On failure, error names the line and the token.
ScriptLoad parse_key_script(std::string_view text, KeyScript& script, std::string& error);
// Reads a script from a file; a missing or unreadable file is a failure too.
ScriptLoad load_key_script(const std::string& path, KeyScript& script, std::string& error);
// The key code of a key name ("Enter", "PgUp", ...), or 0 when the name is unknown.
int script_key_code(std::string_view name);

}  // namespace ccd
