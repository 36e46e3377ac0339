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

// One byte as a message shows it: itself when printable ASCII, else \xNN.
std::string shown_byte(unsigned char c) {
  if (c >= 32 && c < 127) return std::string(1, static_cast<char>(c));
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02X", c);
  return hex;
}

// A token as it can be shown in a message: bytes outside printable ASCII as \xNN, and
// at most script_quote_limit characters, a longer token cut and ending in "...".
std::string printable(std::string_view token) {
  constexpr std::string_view cut_mark = "...";
  std::string out;
  size_t cut_at = 0;  // the longest run of whole bytes that leaves room for the mark
  for (unsigned char c : token) {
    const std::string piece = shown_byte(c);
    if (out.size() + piece.size() > script_quote_limit) {
      out.resize(cut_at);
      return out + std::string(cut_mark);
    }
    out += piece;
    if (out.size() + cut_mark.size() <= script_quote_limit) cut_at = out.size();
  }
  return out;
}

bool all_digits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The value of a run of at most nine decimal digits.
uint64_t digits_value(std::string_view digits) {
  uint64_t value = 0;
  for (char c : digits) value = value * 10 + static_cast<uint64_t>(c - '0');
  return value;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// The parser reads a script twice: first counting the events, so that the events of
// the second reading, which stores them, fit in memory taken once.
enum class Pass { count, store };

// Reads the script's tokens one line at a time and counts or collects the events.
class ScriptParser {
 public:
  ScriptParser(KeyScript& script, Pass pass) : script_(script), pass_(pass) {}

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

  void finish() { script_.final_delay_us = pending_delay_us_; }
  const ScriptError& error() const { return error_; }
  size_t events_counted() const { return events_counted_; }
  size_t shots_counted() const { return shots_counted_; }

 private:
  ScriptLoad fail(ScriptFailure failure, std::string_view token) {
    error_.failure = failure;
    error_.line = line_number_;
    error_.token = printable(token);
    return ScriptLoad::failed;
  }

  void add_event(const ScriptEvent& event) {
    ++events_counted_;
    if (pass_ == Pass::store) script_.events.push_back(event);
  }

  void add_key(int code) {
    ScriptEvent event;
    event.code = static_cast<uint16_t>(code);
    event.set_delay_us(pending_delay_us_);
    add_event(event);
    pending_delay_us_ = 0;
  }

  // A quoted text starting at line[i]; i moves past it.
  ScriptLoad parse_text(std::string_view line, size_t& i) {
    size_t close = line.find('"', i + 1);
    if (close == std::string_view::npos)
      return fail(ScriptFailure::unterminated_text, line.substr(i));
    std::string_view token = line.substr(i, close + 1 - i);
    size_t after = close + 1;
    if (after < line.size() && !is_blank(line[after]) && line[after] != '#')
      return fail(ScriptFailure::text_needs_space, line.substr(i));
    for (unsigned char c : token.substr(1, token.size() - 2))
      if (c < 32 || c >= 127) return fail(ScriptFailure::text_not_printable, token);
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
    if (token.substr(0, 4) == "key:") return parse_key_code(token);
    if (token.substr(0, 5) == "shot:") return parse_shot(token);
    return fail(ScriptFailure::unknown_token, token);
  }

  // wait:MS or wait:MS.FFF (one to three decimals): microseconds of program time.
  ScriptLoad parse_wait(std::string_view token) {
    const std::string_view number = token.substr(5);
    const size_t point = number.find('.');
    const std::string_view whole = number.substr(0, point);
    const std::string_view decimals =
        point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
    if (whole.empty() || whole.size() > 9 || !all_digits(whole))
      return fail(ScriptFailure::wait_needs_number, token);
    if (point != std::string_view::npos &&
        (decimals.empty() || decimals.size() > 3 || !all_digits(decimals)))
      return fail(ScriptFailure::wait_needs_number, token);
    uint64_t us = digits_value(whole) * 1000;
    uint64_t scale = 100;
    for (char c : decimals) {
      us += static_cast<uint64_t>(c - '0') * scale;
      scale /= 10;
    }
    if (us > script_wait_limit_us) return fail(ScriptFailure::wait_too_long, token);
    if (pending_delay_us_ + us > script_wait_limit_us)
      return fail(ScriptFailure::waits_too_long, token);
    pending_delay_us_ += us;
    return ScriptLoad::loaded;
  }

  // key:CODE, a decimal key code.
  ScriptLoad parse_key_code(std::string_view token) {
    const std::string_view number = token.substr(4);
    if (number.empty() || number.size() > 3 || !all_digits(number))
      return fail(ScriptFailure::key_needs_code, token);
    const uint64_t code = digits_value(number);
    if (code < 1 || code > script_key_code_max)
      return fail(ScriptFailure::key_code_out_of_range, token);
    add_key(static_cast<int>(code));
    return ScriptLoad::loaded;
  }

  ScriptLoad parse_shot(std::string_view token) {
    std::string_view path = token.substr(5);
    if (!ends_with_png(path)) return fail(ScriptFailure::shot_needs_png, token);
    ScriptEvent event;
    event.kind = ScriptEvent::Kind::shot;
    event.shot = static_cast<uint32_t>(shots_counted_++);
    // The waits before a shot hold it back, and still count for the next key.
    event.set_delay_us(pending_delay_us_);
    add_event(event);
    if (pass_ == Pass::store) script_.shot_paths.emplace_back(path);
    return ScriptLoad::loaded;
  }

  KeyScript& script_;
  Pass pass_ = Pass::store;
  ScriptError error_;
  int line_number_ = 0;
  uint64_t pending_delay_us_ = 0;
  size_t events_counted_ = 0;
  size_t shots_counted_ = 0;
};

ScriptLoad file_failure(ScriptError& error, ScriptFailure failure) {
  error.failure = failure;
  return ScriptLoad::failed;
}

// Runs the parser over every line of text; on failure error names the line.
ScriptLoad parse_lines(std::string_view text, ScriptParser& parser, ScriptError& error) {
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
  return ScriptLoad::loaded;
}

}  // namespace

int script_key_code(std::string_view name) {
  for (const KeyName& k : key_names)
    if (same_letters(k.name, name)) return k.code;
  return 0;
}

std::string_view script_key_name(int code) {
  for (const KeyName& k : key_names)
    if (k.code == code) return k.name;
  return {};
}

size_t KeyScript::memory_bytes() const {
  size_t bytes =
      events.capacity() * sizeof(ScriptEvent) + shot_paths.capacity() * sizeof(std::string);
  for (const std::string& path : shot_paths) bytes += path.capacity();
  return bytes;
}

ScriptLoad parse_key_script(std::string_view text, KeyScript& script, ScriptError& error) {
  KeyScript counted;
  ScriptParser counter(counted, Pass::count);
  if (parse_lines(text, counter, error) == ScriptLoad::failed) return ScriptLoad::failed;
  KeyScript parsed;
  parsed.events.reserve(counter.events_counted());
  parsed.shot_paths.reserve(counter.shots_counted());
  ScriptParser parser(parsed, Pass::store);
  if (parse_lines(text, parser, error) == ScriptLoad::failed) return ScriptLoad::failed;
  script = std::move(parsed);
  return ScriptLoad::loaded;
}

ScriptLoad load_key_script(const std::string& path, KeyScript& script, ScriptError& error) {
  error = ScriptError{};
  error.path = path;
  // Only a name that leads to nothing is "no such file"; one that cannot be looked at
  // (a link loop, a directory that may not be searched) is unreadable.
  std::error_code code;
  const std::filesystem::file_status status = std::filesystem::status(path, code);
  if (status.type() == std::filesystem::file_type::not_found)
    return file_failure(error, ScriptFailure::no_such_file);
  if (code) return file_failure(error, ScriptFailure::unreadable);
  if (!std::filesystem::is_regular_file(status))
    return file_failure(error, ScriptFailure::not_regular_file);
  std::ifstream file(path, std::ios::binary);
  if (!file) return file_failure(error, ScriptFailure::unreadable);
  file.seekg(0, std::ios::end);
  std::streamoff size = file.tellg();
  if (size < 0) return file_failure(error, ScriptFailure::unreadable);
  if (size > script_size_limit) return file_failure(error, ScriptFailure::too_large);
  file.seekg(0, std::ios::beg);
  std::string text(static_cast<size_t>(size), '\0');
  if (!file.read(text.data(), size)) return file_failure(error, ScriptFailure::unreadable);
  if (parse_key_script(text, script, error) == ScriptLoad::failed) {
    error.path = path;
    return ScriptLoad::failed;
  }
  return ScriptLoad::loaded;
}

}  // namespace ccd
