#include "platform/key_script.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/keyboard.h"

namespace ccd {

namespace {

struct KeyName {
  std::string_view name;
  int code;
};

constexpr std::array<KeyName, 11> key_names{{
    {"Enter", key::enter},
    {"Esc", key::esc},
    {"Space", key::space},
    {"Backspace", key::backspace},
    {"Up", key::up},
    {"Down", key::down},
    {"Left", key::left},
    {"Right", key::right},
    {"PgUp", key::page_up},
    {"PgDn", key::page_down},
    {"Alt-X", key::alt_x},
}};

// A script larger than this is certainly not a key script.
constexpr std::streamoff script_size_limit = 16 * 1024 * 1024;

bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool ends_with_png(std::string_view path) {
  return path.size() > 4 && same_letters(path.substr(path.size() - 4), ".png");
}

// A token as it can be shown in a message: bytes outside printable ASCII as \xNN.
std::string printable(std::string_view token) {
  std::string out;
  for (unsigned char c : token) {
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Reads the scripts's tokens one line at a time and collects the events.
class ScriptParser {
 public:
  explicit ScriptParser(KeyScript& script) : script_(script) {}

  ScriptLoad parse_line(std::string_view line, int line_number) {
    line_number_ = line_number;
    size_t i = 0;
    while (i < line.size()) {
      if (is_blank(line[i])) {
        ++i;
      } else if (line[i] == '#') {
        return ScriptLoad::loaded;
      } else if (line[i] == '"') {
        if (parse_text(line, i) == ScriptLoad::failed) return ScriptLoad::failed;
      } else {
        size_t end = i;
        while (end < line.size() && !is_blank(line[end]) && line[end] != '#') ++end;
        if (parse_word(line.substr(i, end - i)) == ScriptLoad::failed) return ScriptLoad::failed;
        i = end;
      }
    }
    return ScriptLoad::loaded;
  }

  void finish() { script_.final_delay_ms = pending_delay_ms_; }
  const std::string& error() const { return error_; }

 private:
  ScriptLoad fail(const std::string& what, std::string_view token) {
    error_ = "line " + std::to_string(line_number_) + ": " + what + " \"" + printable(token) + "\"";
    return ScriptLoad::failed;
  }

  void add_key(int code) {
    ScriptEvent event;
    event.code = code;
    event.delay_ms = pending_delay_ms_;
    script_.events.push_back(event);
    pending_delay_ms_ = 0;
  }

  // A quoted text starting at line[i]; i moves past it.
  ScriptLoad parse_text(std::string_view line, size_t& i) {
    size_t close = line.find('"', i + 1);
    if (close == std::string_view::npos) return fail("unterminated text", line.substr(i));
    std::string_view token = line.substr(i, close + 1 - i);
    size_t after = close + 1;
    if (after < line.size() && !is_blank(line[after]) && line[after] != '#')
      return fail("text must be followed by a space", line.substr(i));
    for (unsigned char c : token.substr(1, token.size() - 2))
      if (c < 32 || c >= 127)
        return fail("text holds a character that is not printable ASCII", token);
    for (unsigned char c : token.substr(1, token.size() - 2)) add_key(c);
    i = after;
    return ScriptLoad::loaded;
  }

  ScriptLoad parse_word(std::string_view token) {
    if (int code = script_key_code(token); code != 0) {
      add_key(code);
      return ScriptLoad::loaded;
    }
    if (token.substr(0, 5) == "wait:") return parse_wait(token);
    if (token.substr(0, 5) == "shot:") return parse_shot(token);
    return fail("unknown token", token);
  }

  ScriptLoad parse_wait(std::string_view token) {
    std::string_view digits = token.substr(5);
    if (digits.empty() || digits.size() > 9)
      return fail("wait needs a number of milliseconds", token);
    uint32_t ms = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return fail("wait needs a number of milliseconds", token);
      ms = ms * 10 + static_cast<uint32_t>(c - '0');
    }
    if (ms > script_wait_limit_ms || pending_delay_ms_ + ms > script_wait_limit_ms)
      return fail("wait longer than a day", token);
    pending_delay_ms_ += ms;
    return ScriptLoad::loaded;
  }

  ScriptLoad parse_shot(std::string_view token) {
    std::string_view path = token.substr(5);
    if (!ends_with_png(path)) return fail("shot needs a file name ending in .png", token);
    ScriptEvent event;
    event.kind = ScriptEvent::Kind::shot;
    event.shot_path = std::string(path);
    // The waits before a shot hold it back, and still count for the next key.
    event.delay_ms = pending_delay_ms_;
    script_.events.push_back(event);
    return ScriptLoad::loaded;
  }

  KeyScript& script_;
  std::string error_;
  int line_number_ = 0;
  uint32_t pending_delay_ms_ = 0;
};

}  // namespace

int script_key_code(std::string_view name) {
  for (const KeyName& k : key_names)
    if (same_letters(k.name, name)) return k.code;
  return 0;
}

ScriptLoad parse_key_script(std::string_view text, KeyScript& script, std::string& error) {
  KeyScript parsed;
  ScriptParser parser(parsed);
  int line_number = 1;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (parser.parse_line(text.substr(start, end - start), line_number) == ScriptLoad::failed) {
      error = parser.error();
      return ScriptLoad::failed;
    }
    start = end + 1;
    ++line_number;
  }
  parser.finish();
  script = std::move(parsed);
  return ScriptLoad::loaded;
}

ScriptLoad load_key_script(const std::string& path, KeyScript& script, std::string& error) {
  std::error_code code;
  if (!std::filesystem::is_regular_file(path, code)) {
    error = "cannot read key script " + path +
            (std::filesystem::exists(path, code) ? " (not a regular file)" : " (no such file)");
    return ScriptLoad::failed;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read key script " + path;
    return ScriptLoad::failed;
  }
  file.seekg(0, std::ios::end);
  std::streamoff size = file.tellg();
  if (size < 0) {
    error = "cannot read key script " + path;
    return ScriptLoad::failed;
  }
  if (size > script_size_limit) {
    error = "key script " + path + " is too large";
    return ScriptLoad::failed;
  }
  file.seekg(0, std::ios::beg);
  std::string text(static_cast<size_t>(size), '\0');
  if (!file.read(text.data(), size)) {
    error = "cannot read key script " + path;
    return ScriptLoad::failed;
  }
  if (parse_key_script(text, script, error) == ScriptLoad::failed) {
    error = "key script " + path + ": " + error;
    return ScriptLoad::failed;
  }
  return ScriptLoad::loaded;
}

}  // namespace ccd
