// libFuzzer target: any bytes as the card file beside a packed image, as "Load image"
// reads it. Reading never fails; the facts it takes, written back as the card file a
// Save makes, read back as the same facts, so a load and a save of a frame keep what
// its card file said.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/frame_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ccd::CardFileRead read = ccd::read_header_cards(text);
  const std::string saved = ccd::header_cards_text(read.facts);
  const ccd::CardFileRead reread = ccd::read_header_cards(saved);
  if (!reread.skipped_lines.empty()) std::abort();
  if (ccd::header_cards_text(reread.facts) != saved) std::abort();
  return 0;
}
