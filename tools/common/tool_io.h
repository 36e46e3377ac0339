#pragma once
// What both FITS tools need around their conversions: the console they print on,
// recognising two names of one file, reading an input file, and writing the output by
// atomic replacement so that a failed run leaves no damaged or partial file. Files are
// read and written whole, in as few system calls as their size allows: a tool runs for
// about a millisecond, and every call is a part of that.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace ccd::tools {

// Exit statuses of the tools.
inline constexpr int exit_converted = 0;
inline constexpr int exit_failed = 1;
inline constexpr int exit_usage = 2;

struct ToolConsole {
  std::FILE* out = stdout;
  // Cursor positioning is written only to a terminal.
  bool is_terminal = false;
};

// The console of a real run: standard output, a terminal when it is one.
ToolConsole standard_console();

void print(const ToolConsole& console, const char* text);

// same when both paths name one existing file (same device and inode), whatever the
// names; different when either does not exist.
enum class FileIdentity { same, different };
FileIdentity compare_files(const std::string& first, const std::string& second);

enum class OpenStatus { opened, absent, cannot_open, not_regular };
// Reads the first bytes of a regular file (all of it when it is shorter than limit).
// absent when there is no such file; anything else that exists (a directory, a named
// pipe, a device) is not_regular and is not read: a pipe with no writer or a terminal
// would wait for ever. The check opens without blocking and looks at what was opened,
// so a name swapped meanwhile is caught. A file that opens but fails a read (a failing
// disk, an unreadable block) is cannot_open, as one that does not open: the bytes read
// are not what it holds.
OpenStatus read_file_start(const std::string& path, size_t limit, std::vector<uint8_t>& bytes);

// Writes the whole output by atomic replacement (platform/atomic_file.h): a regular file
// through a temporary file in the output's directory, synced and put in its place (its
// directory synced too); a device, pipe or descriptor name written through directly.
// The bytes go to the file in one write call, more only where the system takes part.
enum class OutputStatus { written, failed };
OutputStatus write_output_file(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace ccd::tools
