#pragma once
// Writing a key script as a session goes (--record): each key is on its way to the file
// before the next is read, so a program that stops at any moment leaves a script of the
// keys read so far that loads as it stands.
//
// The layout keeps the script readable: a key that came after a wait of a millisecond or
// more starts a line with its wait:MS; keys that came at once (or after a shorter wait)
// follow on the same line; printable characters that came at once are one "text" token. Growing a
// line or a text rewrites the end of the file (the closing '"' and the line end), which only a file
// that can be written over allows; a pipe or a terminal gets one token a line.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/in_place_log.h"

namespace ccd {

enum class RecordWrite { written, failed };

// Where the recorded script goes. Every call leaves the text flushed to the file.
class RecordSink {
 public:
  virtual ~RecordSink() = default;
  virtual RecordWrite append(std::string_view text) = 0;
  // Whether the end of what was appended can be written over (not a pipe or a terminal).
  virtual bool rewritable() const = 0;
  // Writes text in place of the last `bytes` bytes appended (at most the last line).
  virtual RecordWrite rewrite_tail(size_t bytes, std::string_view text) = 0;
};

// in_use: another program is writing the same file as it goes (a second station).
enum class RecordOpen { opened, failed, in_use };

// A recording file written in place as it grows, not replaced at the end: a program
// that stops keeps the keys so far. A device or a pipe is written through. A key that
// does not fit (a full disk) is taken back off a file of its own, so that the file
// still loads as a script.
class FileRecordSink final : public RecordSink {
 public:
  FileRecordSink() = default;
  ~FileRecordSink() override;
  FileRecordSink(const FileRecordSink&) = delete;
  FileRecordSink& operator=(const FileRecordSink&) = delete;

  RecordOpen open(const std::string& path);
  RecordWrite append(std::string_view text) override;
  bool rewritable() const override { return file_.own(); }
  RecordWrite rewrite_tail(size_t bytes, std::string_view text) override;
  // Closes the file; failed when it could not be closed.
  RecordWrite close();

 private:
  InPlaceLog file_;
};

class KeyScriptWriter {
 public:
  explicit KeyScriptWriter(RecordSink& sink) : sink_(sink) {}

  // A line "# text"; characters that would end the line or hide in it are shown as '?'.
  void comment(std::string_view text);
  // A key read wait_us of program time after the previous one (or the start), counting
  // from the waits already written for shots in between.
  void key(int code, uint64_t wait_us);
  // A screenshot of the script, wait_us after the previous key (as key counts it).
  void shot(std::string_view path, uint64_t wait_us);
  // Whether everything written reached the sink. After a write that did not, nothing
  // more is written, so that the sink holds the keys up to it and no later ones.
  bool complete() const { return !failed_; }

 private:
  enum class Tail { line_start, token, text };

  void put_wait(uint64_t& wait_us);
  void put_token(const std::string& token, uint64_t wait_us, Tail tail);
  // Each write goes to the sink through these, which write nothing after a failure.
  void append(const std::string& text);
  void rewrite_tail(size_t bytes, const std::string& text);

  RecordSink& sink_;
  Tail tail_ = Tail::line_start;  // what the last line ends in, before its line end
  size_t line_length_ = 0;        // characters of the last line, without its line end
  bool failed_ = false;
};

// A wait in a script's own form: whole milliseconds, then up to three decimals for
// the microseconds, without trailing zeros ("wait:1234.5").
std::string script_wait_token(uint64_t wait_us);
// The token that types a key that is not part of a text: its name or key:CODE.
std::string script_key_token(int code);

}  // namespace ccd
