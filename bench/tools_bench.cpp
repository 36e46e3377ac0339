// In-process conversions of the FITS tools: one packed image to FITS, and one such FITS
// file rescaled.
#include <benchmark/benchmark.h>

#include <vector>

#include "files/packed_image.h"
#include "tools/levelspan/levelspan.h"
#include "tools/unpackraw/unpackraw.h"

namespace {

std::vector<uint8_t> sample_packed_image() {
  std::vector<uint8_t> packed;
  packed.reserve(ccd::packed_image_bytes);
  for (size_t k = 0; k < ccd::packed_pair_count; ++k) {
    for (uint8_t byte : ccd::pack_pair(static_cast<uint16_t>((k * 37) % 4096),
                                       static_cast<uint16_t>((k * 11 + 5) % 4096))) {
      packed.push_back(byte);
    }
  }
  return packed;
}

std::vector<uint8_t> sample_fits() {
  ccd::MemorySink sink;
  ccd::tools::unpack_to_fits(sample_packed_image(), sink);
  return sink.bytes;
}

void unpackraw_conversion(benchmark::State& state) {
  const auto packed = sample_packed_image();
  for (auto _ : state) {
    ccd::MemorySink sink;
    sink.bytes.reserve(ccd::tools::unpacked_fits_bytes);
    benchmark::DoNotOptimize(ccd::tools::unpack_to_fits(packed, sink));
    benchmark::DoNotOptimize(sink.bytes.data());
  }
}
BENCHMARK(unpackraw_conversion)->Unit(benchmark::kMicrosecond);

void levelspan_conversion(benchmark::State& state) {
  const auto fits = sample_fits();
  for (auto _ : state) {
    const ccd::tools::LevelSpan levels = ccd::tools::measure_levels(fits);
    ccd::MemorySink sink;
    sink.bytes.reserve(fits.size());
    benchmark::DoNotOptimize(ccd::tools::write_rescaled(fits, levels, sink, {}));
    benchmark::DoNotOptimize(sink.bytes.data());
  }
}
BENCHMARK(levelspan_conversion)->Unit(benchmark::kMicrosecond);

void packed_image_round_trip(benchmark::State& state) {
  ccd::Frame frame{};
  for (size_t i = 0; i < ccd::frame_pixels; ++i) frame[i] = static_cast<uint16_t>(i % 4096);
  for (auto _ : state) {
    ccd::MemorySink sink;
    sink.bytes.reserve(ccd::packed_image_bytes);
    ccd::write_packed_image(sink, frame);
    ccd::MemorySource source(sink.bytes);
    benchmark::DoNotOptimize(ccd::read_packed_image(source, frame));
  }
}
BENCHMARK(packed_image_round_trip)->Unit(benchmark::kMicrosecond);

}  // namespace
