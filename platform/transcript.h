#pragma once
// One line per event the user would see or hear: "message", "alert", "console" or
// "beep", a TAB, then the text with line ends written as backslash-n.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"

namespace ccd {

class Transcript {
 public:
  struct Event {
    std::string kind;
    std::string text;
  };
  // Whether the events are kept in memory as well, for events() and texts(): the tests
  // read them there, while a host only writes them to its file, so that a night's run
  // does not hold every event it had.
  enum class Memory { kept, not_kept };
  explicit Transcript(Memory memory = Memory::kept) : memory_(memory) {}
  Transcript(const Transcript&) = delete;
  Transcript& operator=(const Transcript&) = delete;
  ~Transcript();

  // Starts writing to a file as well, through an AtomicFile: a regular file is replaced
  // when the transcript is complete, a device or pipe (/dev/stdout) gets each line as
  // it happens.
  CreateStatus open_file(const std::string& path);
  // Closes the file; failed when it could not be closed or any line of it could not be
  // written (a full disk), so that a lost line is not taken for a complete transcript.
  // A transcript never closed leaves a regular file as it was.
  enum class FileStatus { complete, failed };
  FileStatus close_file();
  void record(std::string_view kind, std::string_view text);
  const std::vector<Event>& events() const { return events_; }
  // The events of one kind, in order (for tests).
  std::vector<std::string> texts(std::string_view kind) const;

 private:
  Memory memory_;
  std::vector<Event> events_;
  std::unique_ptr<AtomicFile> file_;
  bool write_failed_ = false;
};

}  // namespace ccd
