// libFuzzer target: any bytes as a packed image file for unpackraw's conversion.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "tools/unpackraw/unpackraw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ccd::MemorySink sink;
  const auto status = ccd::tools::unpack_to_fits(std::span<const uint8_t>(data, size), sink);
  const bool complete = status == ccd::tools::UnpackStatus::converted;
  // A conversion either writes the whole file or nothing at all.
  if (complete != (sink.bytes.size() == ccd::tools::unpacked_fits_bytes)) std::abort();
  if (!complete && !sink.bytes.empty()) std::abort();
  return 0;
}
