#include "platform/transcript.h"

namespace ccd {

Transcript::~Transcript() {
  if (file_) std::fclose(file_);
}

bool Transcript::open_file(const std::string& path) {
  if (file_) std::fclose(file_);
  write_failed_ = false;
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

Transcript::FileStatus Transcript::close_file() {
  if (file_ && std::fclose(file_) != 0) write_failed_ = true;
  file_ = nullptr;
  return write_failed_ ? FileStatus::failed : FileStatus::complete;
}

void Transcript::record(std::string_view kind, std::string_view text) {
  events_.push_back({std::string(kind), std::string(text)});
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
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0)
    write_failed_ = true;
}

std::vector<std::string> Transcript::texts(std::string_view kind) const {
  std::vector<std::string> out;
  for (const auto& e : events_)
    if (e.kind == kind) out.push_back(e.text);
  return out;
}

}  // namespace ccd
