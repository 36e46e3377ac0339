#include "platform/key_script_writer.h"

#include "platform/key_script.h"

namespace ccd {

namespace {

// Keys that came at once join the line up to this length.
constexpr size_t line_limit = 72;
// A wait shorter than this is no pause a reader looks for (on the virtual clock, the
// microsecond after a glance that missed the key): it stays on the line.
constexpr uint64_t pause_us = 1000;

// A character a "text" token can hold: printable ASCII but the quote that ends it.
bool is_text_character(int code) { return code >= ' ' && code < 127 && code != '"'; }

// A character that may stand in a comment: not one that ends or hides the line.
char comment_character(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < ' ' || byte == 127 ? '?' : c;
}

}  // namespace

FileRecordSink::~FileRecordSink() { close(); }

RecordOpen FileRecordSink::open(const std::string& path) {
  switch (file_.open(path)) {
    case InPlaceOpen::opened: return RecordOpen::opened;
    case InPlaceOpen::in_use: return RecordOpen::in_use;
    case InPlaceOpen::refused: return RecordOpen::failed;
  }
  return RecordOpen::failed;
}

RecordWrite FileRecordSink::append(std::string_view text) {
  return file_.append(text) ? RecordWrite::written : RecordWrite::failed;
}

// The new text is never shorter than the tail it replaces, so the file only grows.
RecordWrite FileRecordSink::rewrite_tail(size_t bytes, std::string_view text) {
  if (text.size() < bytes) return RecordWrite::failed;
  return file_.rewrite_tail(bytes, text) ? RecordWrite::written : RecordWrite::failed;
}

RecordWrite FileRecordSink::close() {
  return file_.close() ? RecordWrite::written : RecordWrite::failed;
}

std::string script_wait_token(uint64_t wait_us) {
  std::string token = "wait:" + std::to_string(wait_us / 1000);
  uint64_t fraction = wait_us % 1000;
  if (fraction == 0) return token;
  std::string decimals = std::to_string(fraction);
  decimals.insert(0, 3 - decimals.size(), '0');
  while (decimals.back() == '0') decimals.pop_back();
  return token + "." + decimals;
}

std::string script_key_token(int code) {
  const std::string_view name = script_key_name(code);
  if (!name.empty()) return std::string(name);
  return "key:" + std::to_string(code);
}

// Once a write has failed nothing more is written: a key left out of the middle would
// make the file a script of other keys than those read, whose replay goes its own way.
// The file keeps the keys up to the failure.
void KeyScriptWriter::append(const std::string& text) {
  if (!failed_) failed_ = sink_.append(text) == RecordWrite::failed;
}

void KeyScriptWriter::rewrite_tail(size_t bytes, const std::string& text) {
  if (!failed_) failed_ = sink_.rewrite_tail(bytes, text) == RecordWrite::failed;
}

void KeyScriptWriter::comment(std::string_view text) {
  std::string line = "# ";
  for (char c : text) line += comment_character(c);
  append(line + "\n");
  tail_ = Tail::line_start;
  line_length_ = 0;
}

// A script waits at most a day before a key; a longer pause is kept as a day, said so.
void KeyScriptWriter::put_wait(uint64_t& wait_us) {
  if (wait_us <= script_wait_limit_us) return;
  comment("the wait here was " + std::to_string(wait_us / 1000) +
          " ms; a script waits at most a day");
  wait_us = script_wait_limit_us;
}

void KeyScriptWriter::put_token(const std::string& token, uint64_t wait_us, Tail tail) {
  put_wait(wait_us);
  std::string piece = wait_us > 0 ? script_wait_token(wait_us) + " " : std::string();
  piece += token;
  const bool joins = wait_us < pause_us && tail_ != Tail::line_start && sink_.rewritable() &&
                     line_length_ + 1 + piece.size() <= line_limit;
  if (joins) {
    rewrite_tail(1, " " + piece + "\n");
    line_length_ += 1 + piece.size();
  } else {
    append(piece + "\n");
    line_length_ = piece.size();
  }
  tail_ = tail;
}

void KeyScriptWriter::key(int code, uint64_t wait_us) {
  if (code < 1 || code > script_key_code_max) {
    comment("key code " + std::to_string(code) + " read here: a script cannot type it");
    return;
  }
  const char character = static_cast<char>(code);
  if (wait_us == 0 && tail_ == Tail::text && is_text_character(code) && sink_.rewritable()) {
    rewrite_tail(2, std::string(1, character) + "\"\n");
    ++line_length_;
    return;
  }
  if (is_text_character(code) && code != ' ')
    put_token(std::string("\"") + character + "\"", wait_us, Tail::text);
  else
    put_token(script_key_token(code), wait_us, Tail::token);
}

void KeyScriptWriter::shot(std::string_view path, uint64_t wait_us) {
  put_token("shot:" + std::string(path), wait_us, Tail::token);
}

}  // namespace ccd
