#include "platform/transcript.h"

namespace ccd {

Transcript::~Transcript() = default;

CreateStatus Transcript::open_file(const std::string& path) {
  write_failed_ = false;
  file_ = std::make_unique<AtomicFile>(path);
  if (file_->create() == CreateStatus::created) return CreateStatus::created;
  file_.reset();
  return CreateStatus::failed;
}

// A transcript that lost a line is not put in the place of the old file.
Transcript::FileStatus Transcript::close_file() {
  if (file_ && write_failed_)
    file_->discard();
  else if (file_ && file_->commit() != ReplaceStatus::replaced)
    write_failed_ = true;
  file_.reset();
  return write_failed_ ? FileStatus::failed : FileStatus::complete;
}

void Transcript::record(std::string_view kind, std::string_view text) {
  if (memory_ == Memory::kept) events_.push_back({std::string(kind), std::string(text)});
  if (!file_) return;
  std::string line(kind);
  line += '\t';
  for (char c : text) {
    if (c == '\n')
      line += "\\n";
    else
      line += c;
  }
  line += '\n';
  // Flushed a line at a time, so that a pipe or terminal shows each event at once.
  std::FILE* stream = file_->stream();
  if (std::fwrite(line.data(), 1, line.size(), stream) != line.size() || std::fflush(stream) != 0)
    write_failed_ = true;
}

std::vector<std::string> Transcript::texts(std::string_view kind) const {
  std::vector<std::string> out;
  for (const auto& e : events_)
    if (e.kind == kind) out.push_back(e.text);
  return out;
}

}  // namespace ccd
