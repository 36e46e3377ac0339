// Both tools with names that are not regular files: an input that is a directory, a
// named pipe or a device is refused at once, without reading (a pipe with no writer
// would wait for ever); an output that is a device or a pipe is written through and
// stays what it is. An input that is a regular file but fails its read is refused as
// one that cannot be opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <tuple>

#include "support/nonregular_files.h"
#include "support/scratch_directory.h"
#include "tools/levelspan/levelspan.h"
#include "tools/packed_files.h"
#include "tools/tool_run.h"
#include "tools/unpackraw/unpackraw.h"

namespace ccd::tools {
namespace {

using ccd::testing::packed_file_of;
using ccd::testing::read_bytes;
using ccd::testing::run_tool;
using ccd::testing::ScratchDirectory;
using ccd::testing::type_of;
using ccd::testing::write_bytes;

using Program = int (*)(const std::vector<std::string>&, const ToolConsole&);

enum class Node { directory, named_pipe, null_device };

struct ToolCase {
  const char* name;
  Program program;
  std::vector<uint8_t> (*good_input)();
  const char* not_regular_message;
  const char* unreadable_message;
};

std::vector<uint8_t> packed_input() { return packed_file_of({5, 4000}); }
std::vector<uint8_t> fits_input() { return ccd::testing::unpacked_fits_of(packed_input()); }

const ToolCase unpackraw_case{"unpackraw", run_unpackraw, packed_input,
                              unpackraw_text::input_not_regular, unpackraw_text::no_input};
const ToolCase levelspan_case{"levelspan", run_levelspan, fits_input,
                              levelspan_text::input_not_regular, levelspan_text::no_input};

const char* node_name(Node node) {
  switch (node) {
    case Node::directory: return "directory";
    case Node::named_pipe: return "named_pipe";
    case Node::null_device: return "null_device";
  }
  return "";
}

// Makes the node; false where this process may not make it (a device without root).
bool make(Node node, const std::string& path) {
  switch (node) {
    case Node::directory: return std::filesystem::create_directory(path);
    case Node::named_pipe: return ccd::testing::make_named_pipe(path);
    case Node::null_device: return ccd::testing::make_null_device(path);
  }
  return false;
}

using NodeCase = std::tuple<ToolCase, Node>;

std::string case_name(const ::testing::TestParamInfo<NodeCase>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + node_name(std::get<1>(info.param));
}

class ToolInputs : public ::testing::TestWithParam<NodeCase> {
 protected:
  ScratchDirectory dir_;
};

TEST_P(ToolInputs, ThatAreNoRegularFileAreRefusedWithoutWaiting) {
  const auto& [tool, node] = GetParam();
  if (!make(node, dir_ / "in")) GTEST_SKIP() << "device nodes need root";
  const auto names = dir_.names();
  testing::Deadline deadline(20);
  const auto run = run_tool(tool.program, {dir_ / "in", dir_ / "out"});
  EXPECT_EQ(run.status, exit_failed);
  EXPECT_EQ(run.printed, tool.not_regular_message);
  EXPECT_EQ(dir_.names(), names);
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolInputs,
                         ::testing::Combine(::testing::Values(unpackraw_case, levelspan_case),
                                            ::testing::Values(Node::directory, Node::named_pipe,
                                                              Node::null_device)),
                         case_name);

class UnreadableInputs : public ::testing::TestWithParam<ToolCase> {
 protected:
  ScratchDirectory dir_;
};

// A regular file that opens and then fails its read (EIO, a failing disk) is not taken
// for the bytes read before the failure: it is refused as a file that cannot be opened
// is, and the old output stays.
TEST_P(UnreadableInputs, AreRefusedAndTheOutputKept) {
  const ToolCase& tool = GetParam();
  std::filesystem::create_symlink("/proc/self/mem", dir_ / "in");
  const std::vector<uint8_t> old{'o', 'l', 'd'};
  write_bytes(dir_ / "out", old);
  const auto names = dir_.names();
  const auto run = run_tool(tool.program, {dir_ / "in", dir_ / "out"});
  EXPECT_EQ(run.status, exit_failed);
  EXPECT_EQ(run.printed, tool.unreadable_message);
  EXPECT_EQ(read_bytes(dir_ / "out"), old);
  EXPECT_EQ(dir_.names(), names);
}

INSTANTIATE_TEST_SUITE_P(Tools, UnreadableInputs, ::testing::Values(unpackraw_case, levelspan_case),
                         [](const auto& info) { return std::string(info.param.name); });

class ToolOutputs : public ToolInputs {};

TEST_P(ToolOutputs, ThatAreADeviceOrPipeAreWrittenThrough) {
  const auto& [tool, node] = GetParam();
  if (!make(node, dir_ / "out")) GTEST_SKIP() << "device nodes need root";
  write_bytes(dir_ / "in", tool.good_input());
  ASSERT_EQ(run_tool(tool.program, {dir_ / "in", dir_ / "expected"}).status, exit_converted);
  const auto names = dir_.names();
  const mode_t type = type_of(dir_ / "out");
  std::optional<testing::PipeReader> reader;
  if (node == Node::named_pipe) reader.emplace(dir_ / "out");
  EXPECT_EQ(run_tool(tool.program, {dir_ / "in", dir_ / "out"}).status, exit_converted);
  if (reader) {
    const std::string& piped = reader->finish();
    EXPECT_EQ(std::vector<uint8_t>(piped.begin(), piped.end()), read_bytes(dir_ / "expected"));
  }
  EXPECT_EQ(type_of(dir_ / "out"), type);
  EXPECT_EQ(dir_.names(), names);
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolOutputs,
                         ::testing::Combine(::testing::Values(unpackraw_case, levelspan_case),
                                            ::testing::Values(Node::named_pipe, Node::null_device)),
                         case_name);

}  // namespace
}  // namespace ccd::tools
