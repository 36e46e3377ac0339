// The floor under the tools' whole-process time: a program that does nothing but what
// their output's durable replacement does. It writes a FITS file's 66,240 bytes to an
// unnamed temporary in TARGET's folder, syncs it, links it in under a hidden name,
// renames that over TARGET and syncs the folder. It is linked as the tools are, so the
// time it takes as a whole process is starting a program plus that replacement, and
// what a tool takes beyond it is the tool's own work.
// Usage: durable_replace_floor TARGET (in a folder whose file system has unnamed
// temporaries: ext4, xfs, btrfs, tmpfs)
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

constexpr size_t fits_file_bytes = 66240;

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool replace_durably(const std::string& target) {
  static const std::array<char, fits_file_bytes> contents{};
  const std::string folder = folder_of(target);
  const int file = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (file < 0) return false;
  const std::string link = folder + "/.floor_link";
  const std::string descriptor = "/proc/self/fd/" + std::to_string(file);
  ::unlink(link.c_str());  // left by a run that was killed between its link and rename
  const bool placed =
      ::write(file, contents.data(), contents.size()) == static_cast<ssize_t>(contents.size()) &&
      ::fsync(file) == 0 &&
      ::linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, link.c_str(), AT_SYMLINK_FOLLOW) == 0 &&
      ::rename(link.c_str(), target.c_str()) == 0;
  ::close(file);
  if (!placed) return false;
  const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool synced = directory >= 0 && ::fsync(directory) == 0;
  if (directory >= 0) ::close(directory);
  return synced;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: durable_replace_floor TARGET\n", stderr);
    return 2;
  }
  if (!replace_durably(argv[1])) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
