#pragma once
// One line per event the user would see or hear: "message", "alert", "console" or
// "beep", a TAB, then the text with line ends written as backslash-n.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace ccd {

class Transcript {
 public:
  struct Event {
    std::string kind;
    std::string text;
  };
  Transcript() = default;
  Transcript(const Transcript&) = delete;
  Transcript& operator=(const Transcript&) = delete;
  ~Transcript();

  // Starts writing to a file as well; false when it cannot be created.
  bool open_file(const std::string& path);
  // Closes the file; failed when it could not be closed or any line of it could not be
  // written (a full disk), so that a lost line is not taken for a complete transcript.
  enum class FileStatus { complete, failed };
  FileStatus close_file();
  void record(std::string_view kind, std::string_view text);
  const std::vector<Event>& events() const { return events_; }
  // The events of one kind, in order (for tests).
  std::vector<std::string> texts(std::string_view kind) const;

 private:
  std::vector<Event> events_;
  std::FILE* file_ = nullptr;
  bool write_failed_ = false;
};

}  // namespace ccd
