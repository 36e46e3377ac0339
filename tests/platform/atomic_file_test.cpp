#include "platform/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <optional>
#include <thread>

#include "support/file_size_limit.h"
#include "support/nonregular_files.h"
#include "support/scratch_directory.h"

namespace ccd {
namespace {

using testing::read_bytes;
using testing::read_text;
using testing::ScratchDirectory;
using testing::type_of;
using testing::write_bytes;
using testing::write_text;

void put(AtomicFile& file, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), file.stream());
}

TEST(AtomicFile, ReplacesTheTargetOnCommit) {
  ScratchDirectory dir;
  write_bytes(dir / "t", {'o', 'l', 'd'});
  AtomicFile file(dir / "t");
  ASSERT_EQ(file.create(), CreateStatus::created);
  put(file, "new");
  EXPECT_EQ(read_bytes(dir / "t"), (std::vector<uint8_t>{'o', 'l', 'd'}));  // not yet
  EXPECT_EQ(file.commit(), ReplaceStatus::replaced);
  EXPECT_EQ(read_bytes(dir / "t"), (std::vector<uint8_t>{'n', 'e', 'w'}));
  EXPECT_EQ(dir.names(), std::vector<std::string>{"t"});
}

// Whether a file stood at the target is known when the write begins; another program
// may add or remove one before the commit, and the new file still ends up there alone.
TEST(AtomicFile, TargetMadeOrRemovedWhileWritingIsReplacedOrMade) {
  for (const bool existed : {false, true}) {
    SCOPED_TRACE(existed ? "removed while writing" : "made while writing");
    ScratchDirectory dir;
    if (existed) write_text(dir / "t", "old");
    AtomicFile file(dir / "t");
    ASSERT_EQ(file.create(), CreateStatus::created);
    put(file, "new");
    if (existed) {
      std::filesystem::remove(dir / "t");
    } else {
      write_text(dir / "t", "another program's");
    }
    EXPECT_EQ(file.commit(), ReplaceStatus::replaced);
    EXPECT_EQ(read_text(dir / "t"), "new");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"t"});
  }
}

TEST(AtomicFile, DiscardedOrDestroyedLeavesTheTargetAndNoTemporary) {
  ScratchDirectory dir;
  write_bytes(dir / "t", {'o'});
  {
    AtomicFile file(dir / "t");
    ASSERT_EQ(file.create(), CreateStatus::created);
    put(file, "partial");
    std::fflush(file.stream());
    EXPECT_EQ(read_bytes(dir / "t"), std::vector<uint8_t>{'o'});
  }
  EXPECT_EQ(read_bytes(dir / "t"), std::vector<uint8_t>{'o'});
  EXPECT_EQ(dir.names(), std::vector<std::string>{"t"});
}

TEST(AtomicFile, FailedFlushAtCommitLeavesTheTarget) {
  ScratchDirectory dir;
  write_bytes(dir / "t", {'o'});
  AtomicFile file(dir / "t");
  ASSERT_EQ(file.create(), CreateStatus::created);
  {
    testing::FileSizeLimit limit(100);
    put(file, std::string(1000, 'x'));  // stays in the stream buffer until commit
    EXPECT_EQ(file.commit(), ReplaceStatus::failed);
  }
  EXPECT_EQ(read_bytes(dir / "t"), std::vector<uint8_t>{'o'});
  EXPECT_EQ(dir.names(), std::vector<std::string>{"t"});
}

TEST(AtomicFile, CannotCreateInAMissingDirectoryOrOverADirectory) {
  ScratchDirectory dir;
  std::filesystem::create_directory(dir / "d");
  for (const std::string& path : {dir / "missing/t", dir / "d", dir / "d/", std::string()}) {
    AtomicFile file(path);
    EXPECT_EQ(file.create(), CreateStatus::failed) << path;
  }
  EXPECT_EQ(dir.names(), std::vector<std::string>{"d"});
}

TEST(AtomicFile, CannotReplaceAReadOnlyFile) {
  ScratchDirectory dir;
  write_bytes(dir / "t", {'o'});
  ::chmod((dir / "t").c_str(), 0444);
  AtomicFile file(dir / "t");
  EXPECT_EQ(file.create(), CreateStatus::failed);
  EXPECT_EQ(read_bytes(dir / "t"), std::vector<uint8_t>{'o'});
  EXPECT_EQ(dir.names(), std::vector<std::string>{"t"});
}

// In a shared folder the replaced file keeps its group, so that the group's other
// members can still read and replace it (the group is set only where the user may set it:
// here a test run with the rights to set any).
TEST(AtomicFile, KeepsTheModeAndGroupOfTheFileItReplaces) {
  ScratchDirectory dir;
  write_bytes(dir / "t", {'o'});
  const gid_t shared_group = 2000;
  const bool group_set = ::chown((dir / "t").c_str(), static_cast<uid_t>(-1), shared_group) == 0;
  ::chmod((dir / "t").c_str(), 0664);
  AtomicFile file(dir / "t");
  ASSERT_EQ(file.create(), CreateStatus::created);
  ASSERT_EQ(file.commit(), ReplaceStatus::replaced);
  struct stat info {};
  ASSERT_EQ(::stat((dir / "t").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0664u);
  if (group_set) {
    EXPECT_EQ(info.st_gid, shared_group);
  }
}

TEST(AtomicFile, ReplacesTheFileALinkPointsAt) {
  struct LinkCase {
    const char* how;
    const char* first_link_holds;  // "ABS" stands for the absolute path of "real"
  };
  // "sub/back" holds "../real"; "link" holds the case's text and is what is written.
  for (const LinkCase& c : {LinkCase{"absolute", "ABS"}, LinkCase{"relative", "real"},
                            LinkCase{"through a second link", "sub/back"}}) {
    SCOPED_TRACE(c.how);
    ScratchDirectory dir;
    write_bytes(dir / "real", {'o'});
    std::filesystem::create_directory(dir / "sub");
    std::filesystem::create_symlink("../real", dir / "sub/back");
    const std::string holds = c.first_link_holds;
    std::filesystem::create_symlink(holds == "ABS" ? dir / "real" : holds, dir / "link");
    AtomicFile file(dir / "link");
    ASSERT_EQ(file.create(), CreateStatus::created);
    put(file, "n");
    ASSERT_EQ(file.commit(), ReplaceStatus::replaced);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "sub/back"));
    EXPECT_EQ(read_bytes(dir / "real"), std::vector<uint8_t>{'n'});
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"link", "real", "sub"}));
  }
}

// A link to a name that does not exist is itself replaced by the new file: nothing is
// made at a place the link names.
TEST(AtomicFile, ALinkToNoFileIsReplacedByTheNewFile) {
  ScratchDirectory dir;
  std::filesystem::create_symlink("missing/new", dir / "link");
  AtomicFile file(dir / "link");
  ASSERT_EQ(file.create(), CreateStatus::created);
  put(file, "n");
  ASSERT_EQ(file.commit(), ReplaceStatus::replaced);
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "link"));
  EXPECT_EQ(read_bytes(dir / "link"), std::vector<uint8_t>{'n'});
  EXPECT_EQ(dir.names(), std::vector<std::string>{"link"});
}

// A name that cannot be looked at (here links that lead round in a loop; an I/O error
// or a lack of memory would do the same to /dev/stderr) may be anything, and is left as
// it is: neither a file nor a log is made in its place.
TEST(AtomicFile, ANameThatCannotBeLookedAtIsNotReplaced) {
  ScratchDirectory dir;
  std::filesystem::create_symlink("loop2", dir / "loop1");
  std::filesystem::create_symlink("loop1", dir / "loop2");
  AtomicFile file(dir / "loop1");
  if (file.create() == CreateStatus::created) {
    put(file, "n");
    file.commit();
  }
  InPlaceOpen opened = InPlaceOpen::opened;
  std::FILE* log = open_in_place(dir / "loop2", opened);
  EXPECT_EQ(log, nullptr);
  if (log) std::fclose(log);
  EXPECT_EQ(opened, InPlaceOpen::refused);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "loop1"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "loop2"));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"loop1", "loop2"}));
}

// A name that is not a regular file, made in the scratch directory: a device or a pipe,
// named directly or through a link.
enum class Node { null_device, named_pipe };

struct NodeCase {
  const char* name;
  Node node;
  bool through_link;
};

class SpecialTarget : public ::testing::TestWithParam<NodeCase> {
 protected:
  // The name to write to; empty when this process may not make the node.
  std::string make() {
    const NodeCase& c = GetParam();
    const std::string node = dir_ / "node";
    const bool made = c.node == Node::null_device ? testing::make_null_device(node)
                                                  : testing::make_named_pipe(node);
    if (!made) return {};
    if (!c.through_link) return node;
    std::filesystem::create_symlink("node", dir_ / "link");
    return dir_ / "link";
  }
  bool is_pipe() const { return GetParam().node == Node::named_pipe; }

  ScratchDirectory dir_;
};

TEST_P(SpecialTarget, IsWrittenThroughAndStaysWhatItIs) {
  const std::string target = make();
  if (target.empty()) GTEST_SKIP() << "device nodes need root";
  const auto names = dir_.names();
  const mode_t node_type = type_of(dir_ / "node");
  const mode_t target_type = type_of(target);
  std::optional<testing::PipeReader> reader;
  if (is_pipe()) reader.emplace(dir_ / "node");
  AtomicFile file(target);
  ASSERT_EQ(file.create(), CreateStatus::created);
  put(file, "through");
  EXPECT_EQ(file.commit(), ReplaceStatus::replaced);
  if (reader) {
    EXPECT_EQ(reader->finish(), "through");
  }
  EXPECT_EQ(type_of(dir_ / "node"), node_type);
  EXPECT_EQ(type_of(target), target_type);
  EXPECT_EQ(dir_.names(), names);
}

TEST_P(SpecialTarget, IsRefusedWhenOnlyFilesMayBeMadeAndLeftAlone) {
  const std::string target = make();
  if (target.empty()) GTEST_SKIP() << "device nodes need root";
  const auto names = dir_.names();
  const mode_t node_type = type_of(dir_ / "node");
  testing::Deadline deadline(20);  // opening a pipe with no reader would wait for ever
  AtomicFile file(target, OtherTarget::refuse);
  EXPECT_EQ(file.create(), CreateStatus::failed);
  EXPECT_EQ(type_of(dir_ / "node"), node_type);
  EXPECT_EQ(dir_.names(), names);
}

INSTANTIATE_TEST_SUITE_P(Nodes, SpecialTarget,
                         ::testing::Values(NodeCase{"null_device", Node::null_device, false},
                                           NodeCase{"named_pipe", Node::named_pipe, false},
                                           NodeCase{"link_to_null_device", Node::null_device, true},
                                           NodeCase{"link_to_named_pipe", Node::named_pipe, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A process's open file named through its descriptor is the descriptor's file, whatever
// that is: the bytes go to it, and a regular file behind it keeps its inode.
TEST(AtomicFile, DescriptorNamesWriteToTheOpenFile) {
  ScratchDirectory dir;
  write_text(dir / "log", "kept\n");
  const int fd = ::open((dir / "log").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  struct stat before {};
  ::fstat(fd, &before);
  std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(fd), dir / "out");
  for (const std::string& name :
       {"/proc/self/fd/" + std::to_string(fd), "/dev/fd/" + std::to_string(fd), dir / "out"}) {
    AtomicFile file(name);
    ASSERT_EQ(file.create(), CreateStatus::created) << name;
    put(file, "line\n");
    EXPECT_EQ(file.commit(), ReplaceStatus::replaced) << name;
  }
  ::close(fd);
  struct stat after {};
  ASSERT_EQ(::stat((dir / "log").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(read_text(dir / "log"), "kept\nline\nline\nline\n");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"log", "out"}));
}

// A descriptor name that leads to no open file (standard output closed) is refused:
// no new file is made in its place, and a link to it stays a link.
TEST(AtomicFile, DescriptorNameOfAClosedDescriptorIsRefused) {
  ScratchDirectory dir;
  const int fd = ::open((dir / "gone").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ::close(fd);
  std::filesystem::remove(dir / "gone");
  std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(fd), dir / "out");
  EXPECT_EQ(target_kind(dir / "out"), TargetKind::other);
  AtomicFile file(dir / "out");
  EXPECT_EQ(file.create(), CreateStatus::failed);
  EXPECT_EQ(type_of(dir / "out"), S_IFLNK);
  InPlaceOpen status = InPlaceOpen::opened;
  EXPECT_EQ(open_in_place(dir / "out", status), nullptr);
  EXPECT_EQ(status, InPlaceOpen::refused);
  EXPECT_EQ(type_of(dir / "out"), S_IFLNK);
}

// A name as long as a directory entry may be is replaced like any other: the hidden
// names made from it are cut to fit.
TEST(AtomicFile, ReplacesAFileWithTheLongestName) {
  ScratchDirectory dir;
  const std::string target = dir / std::string(255, 'n');
  for (const char* text : {"first", "second"}) {
    AtomicFile file(target);
    ASSERT_EQ(file.create(), CreateStatus::created);
    put(file, text);
    EXPECT_EQ(file.commit(), ReplaceStatus::replaced) << text;
    EXPECT_EQ(read_text(target), text);
  }
  EXPECT_EQ(dir.names(), std::vector<std::string>{std::string(255, 'n')});
}

// The life of a replacement with either kind of temporary: the named one is what file
// systems without unnamed temporaries (FAT on a memory stick, NFS) get. The target is
// the old file or the whole new one, and nothing else is left in the directory.
class EitherTemporary : public ::testing::TestWithParam<Temporaries> {
 protected:
  AtomicFile file_at(const std::string& path) {
    return AtomicFile(path, OtherTarget::write_through, GetParam());
  }
};

TEST_P(EitherTemporary, ReplacesMakesOrKeepsTheTargetAndLeavesNothingElse) {
  ScratchDirectory dir;
  const std::string longest(255, 'n');
  for (const std::string& name : {std::string("t"), longest}) {
    SCOPED_TRACE(name.size());
    {
      AtomicFile made = file_at(dir / name);
      ASSERT_EQ(made.create(), CreateStatus::created);
      put(made, "first");
      ASSERT_EQ(made.commit(), ReplaceStatus::replaced);
    }
    {
      AtomicFile replacing = file_at(dir / name);
      ASSERT_EQ(replacing.create(), CreateStatus::created);
      put(replacing, "second");
      std::fflush(replacing.stream());
      EXPECT_EQ(read_text(dir / name), "first");  // not yet
      ASSERT_EQ(replacing.commit(), ReplaceStatus::replaced);
    }
    {
      AtomicFile discarded = file_at(dir / name);
      ASSERT_EQ(discarded.create(), CreateStatus::created);
      put(discarded, "partial");
      std::fflush(discarded.stream());
    }
    {
      AtomicFile failing = file_at(dir / name);
      ASSERT_EQ(failing.create(), CreateStatus::created);
      testing::FileSizeLimit limit(100);
      put(failing, std::string(1000, 'x'));  // stays in the stream buffer until commit
      EXPECT_EQ(failing.commit(), ReplaceStatus::failed);
    }
    EXPECT_EQ(read_text(dir / name), "second");
    EXPECT_EQ(dir.names(), std::vector<std::string>{name});
    std::filesystem::remove(dir / name);
  }
}

// A staged file waits under a hidden name beside its target, which keeps the old
// contents until commit; a staged file that is discarded leaves nothing behind.
TEST_P(EitherTemporary, AStagedFileTakesItsPlaceOnlyAtCommit) {
  ScratchDirectory dir;
  for (const bool existed : {true, false}) {
    SCOPED_TRACE(existed);
    if (existed) write_text(dir / "t", "old");
    {
      AtomicFile discarded = file_at(dir / "t");
      ASSERT_EQ(discarded.create(), CreateStatus::created);
      put(discarded, "dropped");
      ASSERT_EQ(discarded.stage(), StageStatus::staged);
      EXPECT_EQ(dir.names().size(), existed ? 2u : 1u);
    }
    EXPECT_EQ(dir.names(), existed ? std::vector<std::string>{"t"} : std::vector<std::string>{});
    AtomicFile file = file_at(dir / "t");
    ASSERT_EQ(file.create(), CreateStatus::created);
    put(file, "new");
    ASSERT_EQ(file.stage(), StageStatus::staged);
    ASSERT_EQ(file.stage(), StageStatus::staged);
    EXPECT_EQ(std::filesystem::exists(dir / "t"), existed);
    if (existed) {
      EXPECT_EQ(read_text(dir / "t"), "old");
    }
    ASSERT_EQ(file.commit(), ReplaceStatus::replaced);
    EXPECT_EQ(read_text(dir / "t"), "new");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"t"});
    std::filesystem::remove(dir / "t");
  }
}

// Two files staged at once whose names share their first 246 bytes would share one
// hidden link name too: both still take their places.
TEST_P(EitherTemporary, FilesStagedAtOnceWhoseHiddenNamesWouldMeetBothTakeTheirPlace) {
  ScratchDirectory dir;
  const std::string shared(247, 'n');
  AtomicFile first = file_at(dir / (shared + "a"));
  AtomicFile second = file_at(dir / (shared + "b"));
  for (AtomicFile* file : {&first, &second}) {
    ASSERT_EQ(file->create(), CreateStatus::created);
    put(*file, "new");
  }
  ASSERT_EQ(first.stage(), StageStatus::staged);
  ASSERT_EQ(second.stage(), StageStatus::staged);
  ASSERT_EQ(first.commit(), ReplaceStatus::replaced);
  ASSERT_EQ(second.commit(), ReplaceStatus::replaced);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{shared + "a", shared + "b"}));
}

// A write that fails for a moment (a disk full until another program frees space, an
// I/O error) loses what the stream's buffer held; the writes after it go through and
// the final flush succeeds, but the file has a hole and must not replace the target.
TEST_P(EitherTemporary, AWriteThatFailedBeforeOthersWentThroughFailsTheCommit) {
  ScratchDirectory dir;
  write_text(dir / "t", "old");
  AtomicFile file = file_at(dir / "t");
  ASSERT_EQ(file.create(), CreateStatus::created);
  {
    testing::FileSizeLimit limit(100);
    put(file, std::string(1000, 'x'));
    EXPECT_NE(std::fflush(file.stream()), 0);
  }
  put(file, "the rest");
  EXPECT_EQ(file.commit(), ReplaceStatus::failed);
  EXPECT_EQ(read_text(dir / "t"), "old");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"t"});
}

INSTANTIATE_TEST_SUITE_P(Kinds, EitherTemporary,
                         ::testing::Values(Temporaries::unnamed_where_possible, Temporaries::named),
                         [](const auto& info) {
                           return std::string(info.param == Temporaries::named ? "named"
                                                                               : "unnamed");
                         });

// A directory lock keeps the locks that it excludes off the directory until it ends: an
// exclusive one (a save putting its pair in place) every other, a shared one (a reader
// of a pair) only the exclusive ones.
struct LockCase {
  const char* name;
  LockKind kind;
  bool other_reader_may;
};

class DirectoryLocks : public ::testing::TestWithParam<LockCase> {};

TEST_P(DirectoryLocks, KeepOutWhatTheyExcludeForTheirLifetime) {
  const LockCase& c = GetParam();
  ScratchDirectory dir;
  const int other = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(other, 0);
  {
    const DirectoryLock lock(dir.path(), c.kind);
    EXPECT_TRUE(lock.held());
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    EXPECT_EQ(::flock(other, LOCK_SH | LOCK_NB) == 0, c.other_reader_may);
    ::flock(other, LOCK_UN);
  }
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
}

// A directory that another program keeps locked stops no save or conversion there: the
// lock is waited for a while, then the writer or reader goes ahead without it.
TEST_P(DirectoryLocks, AreNotWaitedForForEver) {
  ScratchDirectory dir;
  const int other = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  const DirectoryLock lock(dir.path(), GetParam().kind, 3);
  EXPECT_FALSE(lock.held());
  ::close(other);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DirectoryLocks,
                         ::testing::Values(LockCase{"exclusive", LockKind::exclusive, false},
                                           LockCase{"shared", LockKind::shared, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file written as the run goes follows the rules of the files replaced at the end.
TEST(InPlaceFile, IsMadeOrEmptiedAndRefusedWhereAFileMayNotBeReplaced) {
  ScratchDirectory dir;
  write_text(dir / "old", "old rows\n");
  write_text(dir / "kept", "kept\n");
  ::chmod((dir / "kept").c_str(), 0444);
  std::filesystem::create_directory(dir / "d");
  InPlaceOpen status = InPlaceOpen::refused;
  for (const char* name : {"new", "old"}) {
    std::FILE* file = open_in_place(dir / name, status);
    ASSERT_NE(file, nullptr) << name;
    std::fputs("row\n", file);
    std::fclose(file);
    EXPECT_EQ(read_text(dir / name), "row\n") << name;
  }
  EXPECT_EQ(open_in_place(dir / "kept", status), nullptr);
  EXPECT_EQ(status, InPlaceOpen::refused);
  EXPECT_EQ(read_text(dir / "kept"), "kept\n");
  EXPECT_EQ(open_in_place(dir / "d", status), nullptr);
  EXPECT_EQ(status, InPlaceOpen::refused);
}

// A file open in place is held for as long as it is open: a second writer given the
// same name (a second station on the same log) is told it is in use and leaves the
// first one's rows as they are; once the first has closed it, it may be made again.
TEST(InPlaceFile, OneThatAnotherWriterHoldsIsInUseAndKept) {
  ScratchDirectory dir;
  InPlaceOpen status = InPlaceOpen::refused;
  std::FILE* first = open_in_place(dir / "log", status);
  ASSERT_NE(first, nullptr);
  std::fputs("first row\n", first);
  std::fflush(first);
  EXPECT_EQ(open_in_place(dir / "log", status), nullptr);
  EXPECT_EQ(status, InPlaceOpen::in_use);
  EXPECT_EQ(read_text(dir / "log"), "first row\n");
  std::fclose(first);
  std::FILE* again = open_in_place(dir / "log", status);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(status, InPlaceOpen::opened);
  std::fclose(again);
  EXPECT_EQ(read_text(dir / "log"), "");
}

// Through a descriptor name (standard output appending to a file) it is appended to:
// what the file held stays.
TEST(InPlaceFile, AppendsToAnOpenFileNamedByItsDescriptor) {
  ScratchDirectory dir;
  write_text(dir / "log", "earlier\n");
  const int fd = ::open((dir / "log").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  InPlaceOpen status = InPlaceOpen::refused;
  std::FILE* file = open_in_place("/dev/fd/" + std::to_string(fd), status);
  ASSERT_NE(file, nullptr);
  std::fputs("row\n", file);
  std::fclose(file);
  ::close(fd);
  EXPECT_EQ(read_text(dir / "log"), "earlier\nrow\n");
}

TEST(AtomicFile, DescriptorOfAPipeIsWrittenThrough) {
  int ends[2] = {-1, -1};
  ASSERT_EQ(::pipe(ends), 0);
  {
    AtomicFile file("/proc/self/fd/" + std::to_string(ends[1]));
    ASSERT_EQ(file.create(), CreateStatus::created);
    put(file, "piped");
    EXPECT_EQ(file.commit(), ReplaceStatus::replaced);
  }
  ::close(ends[1]);
  char got[16] = {};
  EXPECT_EQ(::read(ends[0], got, sizeof got), 5);
  EXPECT_STREQ(got, "piped");
  ::close(ends[0]);
}

// Whether this directory's file system has unnamed temporaries (O_TMPFILE).
bool has_unnamed_temporaries(const std::string& directory) {
#ifdef O_TMPFILE
  const int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
#else
  (void)directory;
  return false;
#endif
}

// An ACL in the kernel's form: a version, then the tag, permissions and id of each entry.
constexpr uint32_t no_id = 0xFFFFFFFF;
struct AclEntry {
  uint16_t tag, permissions;
  uint32_t id;
};
std::string acl_bytes(std::initializer_list<AclEntry> entries) {
  std::string bytes(4, '\0');
  bytes[0] = 2;
  for (const AclEntry& entry : entries) {
    bytes.append(reinterpret_cast<const char*>(&entry), sizeof entry);
  }
  return bytes;
}
std::string access_acl_of(const std::string& path) {
  std::string bytes(256, '\0');
  const ssize_t size =
      ::getxattr(path.c_str(), "system.posix_acl_access", bytes.data(), bytes.size());
  return size < 0 ? std::string() : bytes.substr(0, static_cast<size_t>(size));
}

// A new file gets the mode and ACL that a plain create in its directory gives: the
// umask's, or those of the directory's default ACL (a shared folder whose ACL lets a
// group read and write every new file, whatever each user's umask).
TEST_P(EitherTemporary, ANewFileGetsWhatAPlainCreateGives) {
  for (const bool default_acl : {false, true}) {
    SCOPED_TRACE(default_acl ? "default ACL" : "umask only");
    ScratchDirectory dir;
    if (GetParam() == Temporaries::unnamed_where_possible && !has_unnamed_temporaries(dir.path()))
      GTEST_SKIP() << "no O_TMPFILE here";
    if (default_acl) {
      // Owner rw, owning group r, group 2000 rw, mask rw, others none.
      const std::string acl = acl_bytes({{0x01, 6, no_id},
                                         {0x04, 4, no_id},
                                         {0x08, 6, 2000},
                                         {0x10, 6, no_id},
                                         {0x20, 0, no_id}});
      if (::setxattr(dir.path().c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) !=
          0)
        GTEST_SKIP() << "no ACLs here";
    }
    const mode_t old_mask = ::umask(077);
    const int plain = ::open((dir / "plain").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    AtomicFile file = file_at(dir / "made");
    const bool made =
        file.create() == CreateStatus::created && file.commit() == ReplaceStatus::replaced;
    ::umask(old_mask);
    ASSERT_GE(plain, 0);
    ::close(plain);
    ASSERT_TRUE(made);
    struct stat plain_info {};
    struct stat made_info {};
    ASSERT_EQ(::stat((dir / "plain").c_str(), &plain_info), 0);
    ASSERT_EQ(::stat((dir / "made").c_str(), &made_info), 0);
    EXPECT_EQ(made_info.st_mode & 07777, plain_info.st_mode & 07777);
    EXPECT_EQ(made_info.st_mode & 07777, default_acl ? 0660u : 0600u);
  }
}

// A file replaced keeps who may read and write it: with an ACL (a user besides the owner
// may write, the owning group only read) it keeps that ACL, whose mask is the group part
// of its mode; without one it takes none from the folder's default ACL.
TEST_P(EitherTemporary, AReplacedFileKeepsItsAccessAcl) {
  // Owner rw, user 2000 rw, owning group r, mask rw, others none.
  const std::string file_acl = acl_bytes(
      {{0x01, 6, no_id}, {0x02, 6, 2000}, {0x04, 4, no_id}, {0x10, 6, no_id}, {0x20, 0, no_id}});
  // Owner rw, owning group rw, group 2001 r, mask rw, others r.
  const std::string folder_acl = acl_bytes(
      {{0x01, 6, no_id}, {0x04, 6, no_id}, {0x08, 4, 2001}, {0x10, 6, no_id}, {0x20, 4, no_id}});
  for (const bool file_has_acl : {false, true}) {
    for (const bool folder_has_acl : {false, true}) {
      SCOPED_TRACE(std::string(file_has_acl ? "file ACL" : "no file ACL") +
                   (folder_has_acl ? ", folder default ACL" : ""));
      ScratchDirectory dir;
      write_text(dir / "t", "old");
      ::chmod((dir / "t").c_str(), 0640);
      if (file_has_acl && ::setxattr((dir / "t").c_str(), "system.posix_acl_access",
                                     file_acl.data(), file_acl.size(), 0) != 0) {
        GTEST_SKIP() << "no ACLs here";
      }
      if (folder_has_acl && ::setxattr(dir.path().c_str(), "system.posix_acl_default",
                                       folder_acl.data(), folder_acl.size(), 0) != 0) {
        GTEST_SKIP() << "no ACLs here";
      }
      struct stat before {};
      ASSERT_EQ(::stat((dir / "t").c_str(), &before), 0);
      const std::string acl_before = access_acl_of(dir / "t");
      AtomicFile file = file_at(dir / "t");
      ASSERT_EQ(file.create(), CreateStatus::created);
      put(file, "new");
      ASSERT_EQ(file.commit(), ReplaceStatus::replaced);
      struct stat after {};
      ASSERT_EQ(::stat((dir / "t").c_str(), &after), 0);
      EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
      EXPECT_EQ(access_acl_of(dir / "t"), acl_before);
      EXPECT_EQ(acl_before.empty(), !file_has_acl);
    }
  }
}

TEST(AtomicFile, TheNewContentsHaveNoNameUntilCommit) {
  ScratchDirectory dir;
  if (!has_unnamed_temporaries(dir.path())) GTEST_SKIP() << "no O_TMPFILE here";
  write_text(dir / "old", "old");
  for (const char* name : {"old", "new"}) {
    AtomicFile file(dir / name);
    ASSERT_EQ(file.create(), CreateStatus::created);
    put(file, "contents");
    std::fflush(file.stream());
    EXPECT_EQ(dir.names(), std::vector<std::string>{"old"}) << name;
    file.discard();
  }
  AtomicFile file(dir / "new");
  ASSERT_EQ(file.create(), CreateStatus::created);
  put(file, "contents");
  EXPECT_EQ(file.commit(), ReplaceStatus::replaced);
  EXPECT_EQ(read_text(dir / "new"), "contents");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"new", "old"}));
}

// A writer killed between linking its file under the link name and renaming it leaves
// the link name behind, unlocked; the next replacement of that file removes it.
TEST(AtomicFile, LinkNameLeftByAKilledWriterIsRemovedByTheNextReplacement) {
  ScratchDirectory dir;
  if (!has_unnamed_temporaries(dir.path())) GTEST_SKIP() << "no O_TMPFILE here";
  write_text(dir / "t", "old");
  write_text(dir / ".t.ccdlink", "complete copy of an earlier new file");
  AtomicFile file(dir / "t");
  ASSERT_EQ(file.create(), CreateStatus::created);
  put(file, "new");
  EXPECT_EQ(file.commit(), ReplaceStatus::replaced);
  EXPECT_EQ(read_text(dir / "t"), "new");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"t"});
}

// A writer that holds the link name (its lock taken) is about to rename it: the next
// writer waits for it instead of taking the name away.
TEST(AtomicFile, LinkNameHeldByAnotherWriterIsWaitedFor) {
  ScratchDirectory dir;
  if (!has_unnamed_temporaries(dir.path())) GTEST_SKIP() << "no O_TMPFILE here";
  write_text(dir / "t", "old");
  write_text(dir / ".t.ccdlink", "the other writer's");
  const int held = ::open((dir / ".t.ccdlink").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  AtomicFile file(dir / "t");
  ASSERT_EQ(file.create(), CreateStatus::created);
  put(file, "new");
  auto committed = std::async(std::launch::async, [&] { return file.commit(); });
  EXPECT_EQ(committed.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  EXPECT_EQ(read_text(dir / ".t.ccdlink"), "the other writer's");
  ::close(held);  // that writer is gone without renaming
  EXPECT_EQ(committed.get(), ReplaceStatus::replaced);
  EXPECT_EQ(read_text(dir / "t"), "new");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"t"});
}

// Writes into the target's temporary until killed; says when the writing has begun by
// a byte on started.
[[noreturn]] void write_until_killed(const std::string& target, int started) {
  AtomicFile file(target);
  if (file.create() != CreateStatus::created) ::_exit(1);
  const std::string chunk(65536, 'n');
  for (int i = 0; i < 1024; ++i) {
    std::fwrite(chunk.data(), 1, chunk.size(), file.stream());
    if (i == 0 && ::write(started, "w", 1) != 1) ::_exit(1);
  }
  for (;;) ::pause();
}

// A writer killed at any moment of a long write (64 MB) leaves the old file as it was
// and nothing else: the temporary had no name.
TEST(AtomicFile, KilledWriterLeavesTheOldFileAndNoTemporary) {
  ScratchDirectory dir;
  if (!has_unnamed_temporaries(dir.path())) GTEST_SKIP() << "no O_TMPFILE here";
  write_text(dir / "t", "old");
  for (int round = 0; round < 30; ++round) {
    int started[2] = {-1, -1};
    ASSERT_EQ(::pipe(started), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) write_until_killed(dir / "t", started[1]);
    char byte = 0;
    EXPECT_EQ(::read(started[0], &byte, 1), 1) << round;
    std::this_thread::sleep_for(std::chrono::milliseconds(round % 10));
    ::kill(writer, SIGKILL);
    int status = 0;
    ::waitpid(writer, &status, 0);
    ::close(started[0]);
    ::close(started[1]);
    EXPECT_TRUE(WIFSIGNALED(status)) << round;
    EXPECT_EQ(read_text(dir / "t"), "old") << round;
    EXPECT_EQ(dir.names(), std::vector<std::string>{"t"}) << round;
  }
}

}  // namespace
}  // namespace ccd
