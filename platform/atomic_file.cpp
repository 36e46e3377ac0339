#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <random>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/byte_stream.h"

namespace ccd {
namespace {

// A link followed this many times without reaching a file is a loop.
constexpr int link_hop_limit = 40;
// How long a replacement waits for another writer that holds the link name: that
// writer is between two system calls, so a second is far more than it needs.
constexpr int link_name_attempts = 1000;
constexpr std::chrono::milliseconds link_name_pause{1};
constexpr std::chrono::milliseconds directory_lock_pause{1};

// The last path component, empty when the path ends in a separator.
std::string name_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Links are looked at through the C library's calls rather than std::filesystem: the
// FITS tools link this file statically, and std::filesystem would bring the whole
// locale and stream library into them, whose start-up alone is a tenth of a tool's run.
// A look that fails for another reason than that there is nothing there (an I/O error,
// no memory) says nothing about the name: it is unknown, never taken for "no link".
enum class Look { yes, no, unknown };

bool names_nothing(int error) { return error == ENOENT || error == ENOTDIR; }

Look is_symlink(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return names_nothing(errno) ? Look::no : Look::unknown;
  return S_ISLNK(info.st_mode) ? Look::yes : Look::no;
}

// The absolute path with every link and "." or ".." resolved, when the path exists.
std::optional<std::string> real_path(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return std::nullopt;
  std::string result(resolved);
  std::free(resolved);
  return result;
}

// What a symbolic link holds, or nothing when it cannot be read whole.
std::optional<std::string> link_contents(const std::string& path) {
  std::string contents(PATH_MAX, '\0');
  const ssize_t length = ::readlink(path.c_str(), contents.data(), contents.size());
  if (length < 0 || static_cast<size_t>(length) >= contents.size()) return std::nullopt;
  contents.resize(static_cast<size_t>(length));
  return contents;
}

// A symbolic link is followed, so that the file it points at is the one replaced and
// the link stays a link. A link that points at no file is replaced itself. Nothing
// when the name or the link cannot be looked at: replacing the name then could replace
// the link.
std::optional<std::string> resolve_link(const std::string& path) {
  switch (is_symlink(path)) {
    case Look::no: return path;
    case Look::unknown: return std::nullopt;
    case Look::yes: break;
  }
  if (std::optional<std::string> resolved = real_path(path)) return resolved;
  if (names_nothing(errno)) return path;
  return std::nullopt;
}

// An entry of a process's descriptor directory, /proc/PID/fd/N (or
// /proc/PID/task/TID/fd/N), however its directory is reached (/dev/fd, /proc/self).
Look is_descriptor_entry(const std::string& path) {
  const std::optional<std::string> directory = real_path(directory_of(path));
  if (!directory) return names_nothing(errno) ? Look::no : Look::unknown;
  return name_of(*directory) == "fd" && directory->rfind("/proc/", 0) == 0 ? Look::yes : Look::no;
}

// Whether the path, or a link on the way from it, is a process's open file. Such a
// name stands for the descriptor (/dev/stdout is whatever standard output is now), not
// for a place in a directory where a file could be replaced. Unknown when a link on the
// way cannot be looked at: it may lead to one.
Look reaches_a_descriptor(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < link_hop_limit; ++hop) {
    const Look entry = is_descriptor_entry(current);
    if (entry != Look::no) return entry;
    const Look link = is_symlink(current);
    if (link != Look::yes) return link;
    const std::optional<std::string> next = link_contents(current);
    if (!next) return Look::unknown;
    if (next->empty()) return Look::no;
    const std::string directory = directory_of(current);
    current = next->front() == '/' ? *next : (directory == "/" ? "" : directory) + "/" + *next;
  }
  return Look::unknown;
}

// What a file at target has, if there is one.
std::optional<struct stat> existing_file(const std::string& target) {
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) return std::nullopt;
  return info;
}

// Gives the file at fd the access ACL of the file at target (its named users' and
// groups' rights beside the mode), or none where that file has none: over a folder's
// default ACL the new file would otherwise take, or a mode whose group bits are the ACL's
// mask, which set alone would give the owning group the rights of the mask.
void keep_access_acl(const std::string& target, int fd) {
#ifdef __linux__
  static constexpr char name[] = "system.posix_acl_access";
  const ssize_t size = ::getxattr(target.c_str(), name, nullptr, 0);
  if (size < 0) {
    if (errno == ENODATA) ::fremovexattr(fd, name);
    return;
  }
  std::vector<char> acl(static_cast<size_t>(size));
  const ssize_t read = ::getxattr(target.c_str(), name, acl.data(), acl.size());
  if (read > 0) ::fsetxattr(fd, name, acl.data(), static_cast<size_t>(read), 0);
#else
  (void)target;
  (void)fd;
#endif
}

bool is_valid_name(const std::string& name) { return !name.empty() && name != "." && name != ".."; }

// The file opened for writing, with these flags besides, as a stream; null when it
// cannot be opened.
std::FILE* open_for_writing(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | flags, 0666);
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, "wb");
  if (!stream) ::close(fd);
  return stream;
}

void sync_directory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A write that failed on the way (a disk full for a moment, an I/O error) lost what the
// stream's buffer held then, though the writes after it may have gone through: the
// stream's error flag says so, and the file is not whole.
bool flushed_whole(std::FILE* stream) {
  return std::fflush(stream) == 0 && std::ferror(stream) == 0;
}

// The name under which the kernel lets an open file be linked again.
std::string descriptor_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// An unnamed temporary in the directory, or -1 where the file system has none or the
// file could not be linked in later (that goes through /proc). It is made as a plain
// create makes a file: its mode follows the umask or, in a directory with a default
// ACL, that ACL, which a mode worked out from the umask would miss.
int open_unnamed_temporary(const std::string& directory) {
#ifdef O_TMPFILE
  const int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  if (::access(descriptor_path(fd).c_str(), F_OK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
#else
  (void)directory;
  return -1;
#endif
}

// A hidden name made from the target's: "." + NAME + suffix, NAME cut where the whole
// would be longer than a directory entry may be (a target's name may take all of it).
std::string hidden_name_of(const std::string& target, const std::string& suffix) {
  const size_t room = NAME_MAX - 1 - suffix.size();
  return directory_of(target) + "/." + name_of(target).substr(0, room) + suffix;
}

// A hidden temporary beside the target, under a name that no file has yet, made as a
// plain create with this mode makes a file (under the umask or the folder's default ACL).
int open_named_temporary(const std::string& target, std::string& temp_path, mode_t mode) {
  static constexpr char letters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // The name needs only to differ from those of other writers: the clock and the process
  // number choose it, and a name that is taken is passed over (O_EXCL).
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  std::minstd_rand pick(static_cast<std::minstd_rand::result_type>(now ^ (now >> 32)) ^
                        static_cast<std::minstd_rand::result_type>(::getpid()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix = ".";
    for (int i = 0; i < 6; ++i) suffix += letters[pick() % (sizeof letters - 1)];
    const std::string path = hidden_name_of(target, suffix);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      temp_path = path;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

int link_descriptor(int fd, const std::string& path) {
  return ::linkat(AT_FDCWD, descriptor_path(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
}

// Targets whose names share their first 246 bytes share this name too; the lock on it
// makes them take turns.
constexpr std::string_view link_suffix = ".ccdlink";
std::string link_name_of(const std::string& target) {
  return hidden_name_of(target, std::string(link_suffix));
}

// Whether the target's hidden link name is its own: a longer name is cut to fit, and
// shares the cut name with every target whose name begins as its does.
bool has_own_link_name(const std::string& target) {
  return name_of(target).size() <= NAME_MAX - 1 - link_suffix.size();
}

enum class LinkName { cleared, held };

// The link name is held by a writer between its link and its rename, which locks its
// file; a file there that nobody has locked was left by a writer that was killed in
// between, and is removed (only when the name still is that file).
LinkName clear_abandoned_link(const std::string& link) {
  const int fd = ::open(link.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? LinkName::cleared : LinkName::held;
  struct stat opened {};
  struct stat named {};
  LinkName result = LinkName::held;
  if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::lstat(link.c_str(), &named) == 0 && named.st_ino == opened.st_ino &&
      named.st_dev == opened.st_dev && ::unlink(link.c_str()) == 0) {
    result = LinkName::cleared;
  }
  ::close(fd);
  return result;
}

// Links the unnamed file in under the target's hidden link name: its path, or nothing
// when the name stays taken or the link fails.
std::optional<std::string> link_hidden(int fd, const std::string& target) {
  const std::string link = link_name_of(target);
  for (int attempt = 0; attempt < link_name_attempts; ++attempt) {
    if (link_descriptor(fd, link) == 0) return link;
    if (errno != EEXIST) return std::nullopt;
    if (clear_abandoned_link(link) == LinkName::held) std::this_thread::sleep_for(link_name_pause);
  }
  return std::nullopt;
}

// Renames a hidden name over the target, or removes it when that fails.
ReplaceStatus rename_over(const std::string& hidden, const std::string& target) {
  if (::rename(hidden.c_str(), target.c_str()) == 0) return ReplaceStatus::replaced;
  ::unlink(hidden.c_str());
  return ReplaceStatus::failed;
}

// Links the unnamed file in under the hidden link name and renames that over the
// target at once.
ReplaceStatus link_over(int fd, const std::string& target) {
  const std::optional<std::string> link = link_hidden(fd, target);
  return link ? rename_over(*link, target) : ReplaceStatus::failed;
}

// Gives the unnamed file the target's name: directly when there is no such file yet.
ReplaceStatus link_into_place(int fd, const std::string& target) {
  if (link_descriptor(fd, target) == 0) return ReplaceStatus::replaced;
  if (errno != EEXIST) return ReplaceStatus::failed;
  return link_over(fd, target);
}

}  // namespace

// The lock is held only while a group's files are synced and renamed or read, never
// across a wait for a person, so a writer or reader that finds it held waits for it, but
// not for ever: any program that may open the directory can lock it, and one that keeps
// it locked must not stop every save and conversion there. After the wait the writer or
// reader goes ahead unlocked.
DirectoryLock::DirectoryLock(const std::string& directory, LockKind kind, int attempts)
    : fd_(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0) return;
  const int operation = (kind == LockKind::shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (::flock(fd_, operation) == 0) return;
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    std::this_thread::sleep_for(directory_lock_pause);
  }
  ::close(fd_);
  fd_ = -1;
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A read-only file stays as it is, though its directory would let a new file be renamed
// over it.
bool is_read_only(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  return (info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// A descriptor name that leads nowhere (/dev/stdout while standard output is closed)
// is still a descriptor's name, not a place for a new file. Only a name that leads to
// nothing is absent: one that cannot be looked at (an I/O error, no memory) may be
// anything, a link to a device or to an open file included, which a new file made in
// its place would replace.
TargetKind target_kind(const std::string& path) {
  struct stat info {};
  if (path.empty()) return TargetKind::absent;
  const bool found = ::stat(path.c_str(), &info) == 0;
  if (!found && !names_nothing(errno)) return TargetKind::unknown;
  if (found && S_ISDIR(info.st_mode)) return TargetKind::directory;
  if (found && !S_ISREG(info.st_mode)) return TargetKind::other;
  switch (reaches_a_descriptor(path)) {
    case Look::yes: return TargetKind::other;
    case Look::unknown: return TargetKind::unknown;
    case Look::no: break;
  }
  return found ? TargetKind::regular : TargetKind::absent;
}

namespace {

// Each closed descriptor is the lowest free one when it is reached, so the open takes
// its number; the dup2 is only for a system that numbers otherwise.
void fill_closed_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

}  // namespace

void prepare_program_outputs() {
  fill_closed_standard_descriptors();
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
}

namespace {

// Takes an exclusive lock on the open file unless another open file holds one; true
// when another does. Where the file system has no such locks, none is held.
bool locked_by_another(int fd) {
  return ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

// A file of the process's own is emptied only once it is locked, so that one that
// another writer has open in place keeps what it holds. Where the file system has no
// such locks, the file is written unlocked.
std::FILE* open_own_in_place(const std::string& path, InPlaceOpen& status) {
  status = InPlaceOpen::refused;
  if (is_read_only(path)) return nullptr;
  std::FILE* stream = open_for_writing(path, O_CREAT);
  if (!stream) return nullptr;
  const int fd = ::fileno(stream);
  if (locked_by_another(fd)) {
    std::fclose(stream);
    status = InPlaceOpen::in_use;
    return nullptr;
  }
  if (::ftruncate(fd, 0) != 0) {
    std::fclose(stream);
    return nullptr;
  }
  status = InPlaceOpen::opened;
  return stream;
}

}  // namespace

std::FILE* open_in_place(const std::string& path, InPlaceOpen& status) {
  status = InPlaceOpen::refused;
  switch (target_kind(path)) {
    case TargetKind::directory:
    case TargetKind::unknown: return nullptr;
    case TargetKind::other: {
      std::FILE* stream = open_for_writing(path, O_APPEND);
      if (stream) status = InPlaceOpen::opened;
      return stream;
    }
    default: return open_own_in_place(path, status);
  }
}

bool in_place_file_in_use(const std::string& path) {
  if (target_kind(path) != TargetKind::regular) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = locked_by_another(fd);
  ::close(fd);
  return held;
}

bool in_place_file_is_own(const std::string& path) {
  return target_kind(path) != TargetKind::other;
}

AtomicFile::AtomicFile(std::string target_path, OtherTarget other_target, Temporaries temporaries)
    : target_path_(std::move(target_path)),
      other_target_(other_target),
      temporaries_(temporaries) {}

AtomicFile::~AtomicFile() { discard(); }

CreateStatus AtomicFile::create() {
  discard();
  const TargetKind kind = target_kind(target_path_);
  if (kind == TargetKind::directory || kind == TargetKind::unknown) return CreateStatus::failed;
  if (kind == TargetKind::other) {
    if (other_target_ == OtherTarget::refuse) return CreateStatus::failed;
    // Appending: a device or pipe ignores it, and a file that standard output already
    // writes to keeps what is in it.
    stream_ = open_for_writing(target_path_, O_APPEND);
    if (!stream_) return CreateStatus::failed;
    temporary_ = Temporary::through;
  } else {
    target_existed_ = kind == TargetKind::regular;
    const std::optional<std::string> resolved = resolve_link(target_path_);
    if (!resolved) return CreateStatus::failed;
    resolved_target_ = *resolved;
    if (!is_valid_name(name_of(resolved_target_)) || is_read_only(resolved_target_)) {
      return CreateStatus::failed;
    }
    if (open_temporary(resolved_target_) == CreateStatus::failed) return CreateStatus::failed;
  }
  if (!stream_) {
    discard();
    return CreateStatus::failed;
  }
  set_stream_buffer(stream_);
  return CreateStatus::created;
}

CreateStatus AtomicFile::open_temporary(const std::string& target) {
  const std::optional<struct stat> existing = existing_file(target);
  int fd = temporaries_ == Temporaries::named ? -1 : open_unnamed_temporary(directory_of(target));
  temporary_ = Temporary::unnamed;
  if (fd < 0) {
    // Private while it is written when it takes a file's place, so that no reader opens
    // it before it has that file's mode.
    fd = open_named_temporary(target, temp_path_, existing ? 0600 : 0666);
    temporary_ = Temporary::named;
  }
  if (fd < 0) {
    temporary_ = Temporary::none;
    return CreateStatus::failed;
  }
  // A file replaced keeps its group, where this user is in it (a shared folder's group;
  // else the file keeps the user's, as a create gives it), then its mode and its ACL. A
  // new one gets what a plain create gives: either temporary was made as one, under the
  // umask or the folder's default ACL.
  if (existing) {
    [[maybe_unused]] const int group_kept = ::fchown(fd, static_cast<uid_t>(-1), existing->st_gid);
    ::fchmod(fd, existing->st_mode & 07777);
    keep_access_acl(target, fd);
  }
  // The lock tells a later writer that this file, once under the link name, is about
  // to be renamed and is not a leftover.
  if (temporary_ == Temporary::unnamed) ::flock(fd, LOCK_EX | LOCK_NB);
  stream_ = ::fdopen(fd, "wb");
  if (!stream_) ::close(fd);
  return CreateStatus::created;
}

SyncStatus AtomicFile::sync() {
  if (!stream_) return SyncStatus::failed;
  synced_at_ = -1;
  const bool done =
      temporary_ == Temporary::through ? flushed_whole(stream_) : flushed_and_synced(stream_);
  if (!done) return SyncStatus::failed;
  synced_at_ = std::ftell(stream_);
  return SyncStatus::synced;
}

// Leaves the unnamed temporary open, and so locked, under its link name: a later
// writer of the same target takes a link name nobody has locked for a leftover.
StageStatus AtomicFile::stage() {
  if (staged_) return StageStatus::staged;
  if (!stream_ || temporary_ == Temporary::through || !flushed_and_synced(stream_)) {
    return StageStatus::failed;
  }
  synced_at_ = std::ftell(stream_);
  if (temporary_ == Temporary::unnamed) {
    // Two files staged at once under one shared link name would wait for each other:
    // a file without a link name of its own is only synced, and commit() links it in.
    if (!has_own_link_name(resolved_target_)) return StageStatus::staged;
    const std::optional<std::string> link = link_hidden(::fileno(stream_), resolved_target_);
    if (!link) return StageStatus::failed;
    temp_path_ = *link;
  } else if (std::fclose(std::exchange(stream_, nullptr)) != 0) {
    return StageStatus::failed;
  }
  staged_ = true;
  return StageStatus::staged;
}

ReplaceStatus AtomicFile::commit() {
  if (!stream_ && !staged_) return ReplaceStatus::failed;
  const ReplaceStatus status = staged_ ? rename_staged() : put_in_place();
  if (status == ReplaceStatus::failed) {
    discard();
    return ReplaceStatus::failed;
  }
  temporary_ = Temporary::none;
  temp_path_.clear();
  staged_ = false;
  if (!resolved_target_.empty()) sync_directory(directory_of(resolved_target_));
  return ReplaceStatus::replaced;
}

// A file that sync() made durable is not synced again, so that nothing but putting it
// in place can fail once a group's first file is in place; one that was written on
// after sync() (its stream has moved) is.
bool AtomicFile::flushed_and_synced(std::FILE* stream) const {
  if (!flushed_whole(stream)) return false;
  const bool unchanged = synced_at_ >= 0 && std::ftell(stream) == synced_at_;
  return unchanged || ::fsync(::fileno(stream)) == 0;
}

// The staged file is renamed over the target; an unnamed one is closed only then, as
// its lock keeps its link name from being taken for a leftover until it is renamed.
ReplaceStatus AtomicFile::rename_staged() {
  const ReplaceStatus status = rename_over(temp_path_, resolved_target_);
  if (stream_) std::fclose(std::exchange(stream_, nullptr));
  if (status == ReplaceStatus::failed) temp_path_.clear();
  return status;
}

// Leaves stream_ closed and null when it succeeds.
ReplaceStatus AtomicFile::put_in_place() {
  std::FILE* stream = std::exchange(stream_, nullptr);
  if (temporary_ == Temporary::through) {
    const bool flushed = flushed_whole(stream);
    return std::fclose(stream) == 0 && flushed ? ReplaceStatus::replaced : ReplaceStatus::failed;
  }
  const bool synced = flushed_and_synced(stream);
  if (temporary_ == Temporary::unnamed) {
    // Linked while it is open; once synced its data are on disk, whatever close says.
    const int fd = ::fileno(stream);
    ReplaceStatus linked = ReplaceStatus::failed;
    if (synced)
      linked =
          target_existed_ ? link_over(fd, resolved_target_) : link_into_place(fd, resolved_target_);
    std::fclose(stream);
    return linked;
  }
  // A named temporary is closed first, so that an error the close reports keeps the
  // target as it was.
  const bool closed = std::fclose(stream) == 0;
  if (!synced || !closed || std::rename(temp_path_.c_str(), resolved_target_.c_str()) != 0) {
    return ReplaceStatus::failed;
  }
  return ReplaceStatus::replaced;
}

// A staged unnamed file leaves its link name before it is closed: once its lock is
// gone another writer may take the name, and the unlink would then remove that one's.
void AtomicFile::discard() {
  synced_at_ = -1;
  staged_ = false;
  if (!temp_path_.empty()) {
    ::unlink(temp_path_.c_str());
    temp_path_.clear();
  }
  if (stream_) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  temporary_ = Temporary::none;
}

}  // namespace ccd
