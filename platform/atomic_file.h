#pragma once
// Replacing a file so that it is either the old file or the complete new one, never a
// part. The new contents go to a temporary file in the same directory (same file
// system, so the final rename is atomic), which is flushed, synced and then put in the
// target's place. Anything that fails on the way removes the temporary file and leaves
// the target as it was.
//
// The temporary has no name while it is written (O_TMPFILE) wherever the file system
// allows it, so a writer killed at any moment of the write leaves nothing behind. At
// commit it is linked in: straight under the target's name when there is no such file
// yet; over an existing file by linking it under the hidden name ".NAME.ccdlink" and
// renaming that over the target at once (no call can link over a name). A writer
// killed between those two calls leaves ".NAME.ccdlink", a complete copy of the new
// file; each writer locks its temporary, so the next replacement of NAME sees that no
// one holds the leftover's lock and removes it. Where unnamed temporaries are not
// available the temporary is a hidden ".NAME.XXXXXX" from the start; only there does a
// killed writer leave its partial temporary behind.
//
// A target that exists and is not a regular file (a character device, a named pipe, a
// terminal, a link to one of them, or a process's open file named through /dev/stdout,
// /dev/fd/N or /proc/self/fd/N) has no contents to keep: it is written through
// directly, with no temporary and no rename, so that the device or pipe stays what it
// is. Or, for callers that must only ever make files, refused.

#include <cstdio>
#include <string>

namespace ccd {

enum class CreateStatus { created, failed };
enum class SyncStatus { synced, failed };
enum class StageStatus { staged, failed };
enum class ReplaceStatus { replaced, failed };

// What create() does with a target that exists and is not a regular file.
enum class OtherTarget { write_through, refuse };

// The temporary's kind: unnamed where the file system allows it, or always a hidden
// named one, as on file systems without unnamed temporaries (FAT on a memory stick,
// NFS), so that the tests can run that path on any disk.
enum class Temporaries { unnamed_where_possible, named };

class AtomicFile {
 public:
  explicit AtomicFile(std::string target_path,
                      OtherTarget other_target = OtherTarget::write_through,
                      Temporaries temporaries = Temporaries::unnamed_where_possible);
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  // Discards the temporary file unless commit succeeded.
  ~AtomicFile();

  // Creates the temporary file (or opens a target written through) as a fully buffered
  // stream (4096 bytes). Fails when the target is a directory or a read-only file, its
  // directory cannot take a new file, or it is refused as not a regular file.
  CreateStatus create();
  // The stream to write to; null before create() succeeded.
  std::FILE* stream() { return stream_; }
  // Flushes the stream and syncs the temporary (a target written through is only
  // flushed), so that commit() has nothing left that can fail but putting it in place:
  // a writer of several files that belong together syncs them all before any of them
  // replaces its old file. Nothing is to be written after it; commit() then does not
  // sync again (it does where the stream has moved since). Optional: commit() syncs a
  // file that sync() did not.
  SyncStatus sync();
  // Does all that commit() does but the last rename: flushes and syncs the file as
  // sync() does, and gives it a hidden name beside the target. A writer of several
  // files that belong together stages them all before any of them replaces its old
  // file, so that once the first is in place nothing can fail but a rename. A name of
  // more than 246 bytes, whose hidden name it would share with others, is only synced
  // and is given its hidden name at commit(). Nothing is to be written after it.
  // Optional: commit() does it all.
  StageStatus stage();
  // Flushes, syncs and closes the stream, then puts it in the target's place (for a
  // target written through: flushes and closes it). Fails, keeping the target as it was,
  // when any write to the stream failed, even one before others that went through.
  ReplaceStatus commit();
  // Closes and removes the temporary file; the target is not touched (what was already
  // written through to a device or pipe stays sent).
  void discard();

  const std::string& target_path() const { return target_path_; }

 private:
  enum class Temporary { none, unnamed, named, through };

  CreateStatus open_temporary(const std::string& target);
  ReplaceStatus put_in_place();
  ReplaceStatus rename_staged();
  bool flushed_and_synced(std::FILE* stream) const;

  std::string target_path_;
  OtherTarget other_target_ = OtherTarget::write_through;
  Temporaries temporaries_ = Temporaries::unnamed_where_possible;
  std::string resolved_target_;  // the file replaced: the target with its links followed
  std::string temp_path_;        // the named temporary
  // The target was a file when the write began: it is replaced without first trying
  // to link the new file in under its name, which fails whenever a file is there.
  bool target_existed_ = false;
  Temporary temporary_ = Temporary::none;
  std::FILE* stream_ = nullptr;
  // Where the stream stood when sync() last succeeded, -1 when it has not.
  long synced_at_ = -1;
  // stage() succeeded: the file is under the hidden name temp_path_ (an unnamed one
  // still open, and locked, under its link name) and commit() only renames it.
  bool staged_ = false;
};

enum class LockKind { exclusive, shared };

// A lock on a directory for as long as it lives. Writers that put a group of files in
// place together (an image and its card file) hold it exclusive, so that two such
// groups in one directory do not interleave; readers of such a group hold it shared,
// so that the files they read are one group. Where the directory cannot be locked, or
// another program keeps it locked for seconds, nothing is held and the writer or reader
// goes ahead.
class DirectoryLock {
 public:
  // How many times, a millisecond apart, the lock is tried: its holder is syncing and
  // renaming a pair of files, which takes milliseconds even on a slow card, so about
  // five seconds is far more than it needs.
  static constexpr int default_attempts = 5000;

  DirectoryLock(const std::string& directory, LockKind kind, int attempts = default_attempts);
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The directory part of a path, "." when it has none.
std::string directory_of(const std::string& path);

enum class TargetKind { absent, regular, directory, other, unknown };
// What a path names, links followed. A process's open file reached through a
// descriptor link (/dev/stdout, /proc/self/fd/N) is other, whatever it is. A name that
// cannot be looked at (links in a loop, an I/O error) is unknown: it may be anything,
// and is neither written to nor replaced. Only a name that leads to nothing is absent.
TargetKind target_kind(const std::string& path);

// A file that may not be written: marked read-only (no write permission for anyone,
// which binds this station even when it runs with the rights to ignore it), or not
// writable by this process. A path that names no file yet is not read-only.
bool is_read_only(const std::string& path);

// Readies the standard descriptors and the write signals of a program, once, at its
// start, before it opens anything:
// - each of descriptors 0, 1 and 2 that is closed (a program started with `2>&-`) gets
//   /dev/null, so that no file or connection opened later takes its number and receives
//   what is printed there (a message written into a guide log, or into the window's
//   display connection, which then waits for ever);
// - a write past the file size limit (ulimit -f) or to a pipe whose reader has gone (a
//   guide log piped into a plotting program that ended, messages piped into `grep -q`)
//   fails with an error, as a write to a full disk does, so that the writer reports it
//   and keeps running, instead of the signal ending the process.
void prepare_program_outputs();

enum class InPlaceOpen { opened, refused, in_use };

// Opens a file that is written as the run goes instead of replaced at its end (a log),
// by the rules create() keeps: a device, pipe or descriptor name is appended to; a
// directory or a read-only file is refused; any other file is made or emptied, and
// locked for as long as it stays open. A file that another writer holds so (a second
// station given the same log) is in use and left as it is: emptied and written from
// its start again, it would lose the other's rows and mix the two. Null when refused,
// in use or when it cannot be opened; status says which.
std::FILE* open_in_place(const std::string& path, InPlaceOpen& status);
// Whether open_in_place(path) would find the file in use, looked at without making,
// emptying or keeping a lock on it: a program that opens several such files asks of
// each before it empties any.
bool in_place_file_in_use(const std::string& path);
// Whether open_in_place(path) would make or empty a file of this process's own, which
// then holds only what the process writes, so that it may take back or rewrite its own
// tail. A device, a pipe or a file reached through a descriptor name (/dev/stdout
// appended to by the shell) is shared and only appended to.
bool in_place_file_is_own(const std::string& path);

}  // namespace ccd
