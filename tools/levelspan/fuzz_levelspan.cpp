// libFuzzer target: any bytes as a FITS input for levelspan's header checks, first
// pass and rescaling.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "tools/levelspan/levelspan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  const ccd::tools::LevelSpan levels = ccd::tools::measure_levels(file);
  if (levels.status != ccd::tools::FitsStatus::ok) return 0;
  ccd::MemorySink sink;
  ccd::tools::write_rescaled(file, levels, sink, {});
  const size_t expected = levels.image.data_offset + levels.image.data_bytes();
  if (sink.bytes.size() < expected || sink.bytes.size() % 2880 != 0) std::abort();
  // Every rescaled value lies in 1..32767 (stored with its top bit flipped when the
  // header says the values are unsigned); a BLANK word stays where it was.
  for (size_t i = levels.image.data_offset; i < expected; i += 2) {
    const int word = (sink.bytes[i] << 8) | sink.bytes[i + 1];
    const std::optional<uint16_t>& blank = levels.image.blank;
    const bool was_blank = blank && ((data[i] << 8) | data[i + 1]) == *blank;
    if (was_blank != (blank && word == *blank)) std::abort();
    if (was_blank) continue;
    const int value = word ^ (levels.image.unsigned_values ? 0x8000 : 0);
    if (value < 1 || value > 32767) std::abort();
  }
  return 0;
}
