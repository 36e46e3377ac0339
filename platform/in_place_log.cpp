#include "platform/in_place_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/atomic_file.h"

namespace ccd {

InPlaceLog::~InPlaceLog() { close(); }

InPlaceOpen InPlaceLog::open(const std::string& path) {
  close();
  const bool own_file = in_place_file_is_own(path);
  InPlaceOpen opened = InPlaceOpen::refused;
  file_ = open_in_place(path, opened);
  if (!file_) return opened;
  struct stat status {};
  const bool regular = ::fstat(::fileno(file_), &status) == 0 && S_ISREG(status.st_mode);
  own_bytes_ = own_file && regular ? 0 : -1;
  return InPlaceOpen::opened;
}

bool InPlaceLog::append(std::string_view text) {
  if (!file_) return false;
  if (write_all(text)) {
    if (own()) own_bytes_ += static_cast<long>(text.size());
    last_write_ = text;
    return true;
  }
  if (own()) take_back();
  return false;
}

bool InPlaceLog::rewrite_tail(size_t bytes, std::string_view text) {
  if (!file_ || !own() || bytes > last_write_.size()) return false;
  const std::string old_tail = last_write_.substr(last_write_.size() - bytes);
  const long start = own_bytes_ - static_cast<long>(bytes);
  if (::lseek(::fileno(file_), start, SEEK_SET) != start) return false;
  own_bytes_ = start;
  if (append(text)) return true;
  // The old tail fitted before, and the file was cut back to just ahead of it.
  append(old_tail);
  return false;
}

bool InPlaceLog::close() {
  if (!file_) return true;
  const int result = std::fclose(file_);
  file_ = nullptr;
  own_bytes_ = -1;
  last_write_.clear();
  return result == 0;
}

// Straight to the descriptor, past the stream's buffer, so that a write that fails
// leaves nothing behind to go out with the next one.
bool InPlaceLog::write_all(std::string_view text) {
  const int fd = ::fileno(file_);
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Cuts a file of its own back to its whole writes; a file that cannot be cut is treated
// as shared from then on.
void InPlaceLog::take_back() {
  const int fd = ::fileno(file_);
  if (::ftruncate(fd, own_bytes_) != 0 || ::lseek(fd, own_bytes_, SEEK_SET) != own_bytes_)
    own_bytes_ = -1;
}

}  // namespace ccd
