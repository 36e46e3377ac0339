#include "tools/common/tool_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/atomic_file.h"

namespace ccd::tools {

ToolConsole standard_console() { return ToolConsole{stdout, ::isatty(::fileno(stdout)) == 1}; }

void print(const ToolConsole& console, const char* text) {
  std::fputs(text, console.out);
  std::fflush(console.out);
}

FileIdentity compare_files(const std::string& first, const std::string& second) {
  struct stat a {};
  struct stat b {};
  if (::stat(first.c_str(), &a) != 0 || ::stat(second.c_str(), &b) != 0) {
    return FileIdentity::different;
  }
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino ? FileIdentity::same
                                                      : FileIdentity::different;
}

namespace {

// An open file descriptor, closed with its owner.
class Descriptor {
 public:
  Descriptor() = default;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { reset(-1); }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int get() const { return fd_; }

 private:
  int fd_ = -1;
};

// Opens a regular file for reading without waiting on anything else; size is the size
// the file had when it was opened.
OpenStatus open_regular_file(const std::string& path, Descriptor& file, size_t& size) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? OpenStatus::absent : OpenStatus::cannot_open;
  }
  if (!S_ISREG(info.st_mode)) return OpenStatus::not_regular;
  file.reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) return OpenStatus::cannot_open;
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return OpenStatus::not_regular;
  size = info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0;
  return OpenStatus::opened;
}

enum class ReadEnd { full_or_end, failed };

// Reads into the bytes from offset on until they are full or the file ends, moving
// offset past what was read; failed when a read fails.
ReadEnd read_into(int fd, std::vector<uint8_t>& bytes, size_t& offset) {
  while (offset < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + offset, bytes.size() - offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return ReadEnd::failed;
    if (got == 0) break;
    offset += static_cast<size_t>(got);
  }
  return ReadEnd::full_or_end;
}

enum class WriteResult { complete, failed };

WriteResult write_all(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return WriteResult::failed;
    bytes = bytes.subspan(static_cast<size_t>(put));
  }
  return WriteResult::complete;
}

}  // namespace

OpenStatus read_file_start(const std::string& path, size_t limit, std::vector<uint8_t>& bytes) {
  bytes.clear();
  Descriptor file;
  size_t size = 0;
  const OpenStatus opened = open_regular_file(path, file, size);
  if (opened != OpenStatus::opened) return opened;
  // One byte more than the file's size, so that its end is seen at once; a file that
  // has grown meanwhile (or a /proc file, which has no size) is read on.
  bytes.resize(std::min(limit, size + 1));
  size_t filled = 0;
  ReadEnd end = read_into(file.get(), bytes, filled);
  while (end == ReadEnd::full_or_end && filled == bytes.size() && bytes.size() < limit) {
    bytes.resize(std::min(limit, std::max<size_t>(2 * bytes.size(), 4096)));
    end = read_into(file.get(), bytes, filled);
  }
  if (end == ReadEnd::failed) {
    bytes.clear();
    return OpenStatus::cannot_open;
  }
  bytes.resize(filled);
  return OpenStatus::opened;
}

OutputStatus write_output_file(const std::string& path, std::span<const uint8_t> bytes) {
  AtomicFile file(path);
  if (file.create() != CreateStatus::created) return OutputStatus::failed;
  // Nothing has gone into the stream's buffer, so its descriptor takes the whole file
  // in one call, and commit() finds nothing left to flush before it syncs.
  if (write_all(::fileno(file.stream()), bytes) != WriteResult::complete) {
    return OutputStatus::failed;
  }
  return file.commit() == ReplaceStatus::replaced ? OutputStatus::written : OutputStatus::failed;
}

}  // namespace ccd::tools
