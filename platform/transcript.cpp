#include "platform/transcript.h"

namespace ccd {

Transcript::~Transcript() {
  if (file_) std::fclose(file_);
}

bool Transcript::open_file(const std::string& path) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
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
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fflush(file_);
}

std::vector<std::string> Transcript::texts(std::string_view kind) const {
  std::vector<std::string> out;
  for (const auto& e : events_)
    if (e.kind == kind) out.push_back(e.text);
  return out;
}

}  // namespace ccd
