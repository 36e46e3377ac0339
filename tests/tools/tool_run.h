#pragma once
// Runs a tool's program function in-process, catching what it prints.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/common/tool_io.h"

namespace ccd::testing {

struct ToolRun {
  int status = -1;
  std::string printed;
};

template <typename Program>
ToolRun run_tool(Program program, const std::vector<std::string>& arguments,
                 bool terminal = false) {
  char* buffer = nullptr;
  size_t length = 0;
  std::FILE* out = ::open_memstream(&buffer, &length);
  ToolRun run;
  run.status = program(arguments, tools::ToolConsole{out, terminal});
  std::fclose(out);
  run.printed.assign(buffer, length);
  std::free(buffer);
  return run;
}

}  // namespace ccd::testing
