#pragma once
// A file written as the run goes instead of replaced at its end (the guide log, the key
// recording), opened by open_in_place's rules, so that a program that stops keeps what
// it wrote so far. Each write goes to the file at once.
//
// A file of its own (made or emptied by open) holds only whole writes: one that does
// not reach it whole (a full disk) is taken back off, so that the next one starts where
// the last whole one ended, and its last bytes may be written over. A shared file (a
// device, a pipe, a file reached through a descriptor name) is only appended to.

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/atomic_file.h"

namespace ccd {

class InPlaceLog {
 public:
  InPlaceLog() = default;
  ~InPlaceLog();
  InPlaceLog(const InPlaceLog&) = delete;
  InPlaceLog& operator=(const InPlaceLog&) = delete;

  // Refused when the file is a directory or read-only or cannot be opened; in use when
  // another writer has it open in place.
  InPlaceOpen open(const std::string& path);
  bool is_open() const { return file_ != nullptr; }
  // Whether the file is a regular file of its own, whose writes can be taken back.
  bool own() const { return own_bytes_ >= 0; }
  // False when the text did not reach the file whole.
  bool append(std::string_view text);
  // Writes text in place of the last `bytes` bytes of the last write, for a file of its
  // own only; a rewrite that does not fit leaves the old bytes.
  bool rewrite_tail(size_t bytes, std::string_view text);
  // False when the file could not be closed.
  bool close();

 private:
  bool write_all(std::string_view text);
  void take_back();

  std::FILE* file_ = nullptr;
  // The length of the whole writes in a file of its own; -1 in a shared one.
  long own_bytes_ = -1;
  // The last write, whose end a rewrite replaces and puts back when it does not fit.
  std::string last_write_;
};

}  // namespace ccd
