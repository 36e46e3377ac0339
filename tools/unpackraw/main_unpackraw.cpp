// unpackraw input output: a packed image file to a FITS file.
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "tools/unpackraw/unpackraw.h"

int main(int argc, char** argv) {
  ccd::prepare_program_outputs();
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return ccd::tools::run_unpackraw(arguments, ccd::tools::standard_console());
}
