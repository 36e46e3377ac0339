// levelspan input output: rescales a 16-bit FITS image to the values 1 to 32767.
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "tools/levelspan/levelspan.h"

int main(int argc, char** argv) {
  ccd::prepare_program_outputs();
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return ccd::tools::run_levelspan(arguments, ccd::tools::standard_console());
}
