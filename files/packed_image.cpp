#include "files/packed_image.h"

namespace ccd {

WriteStatus write_packed_image(ByteSink& sink, const Frame& frame) {
  for (size_t k = 0; k < packed_pair_count; ++k) {
    for (uint8_t byte : pack_pair(frame[2 * k], frame[2 * k + 1])) {
      if (sink.put_byte(byte) == PutStatus::rejected) return WriteStatus::failed;
    }
  }
  return WriteStatus::written;
}

ReadStatus read_packed_image(ByteSource& source, Frame& frame) {
  ReadStatus status = ReadStatus::complete;
  for (size_t k = 0; k < packed_pair_count; ++k) {
    const int b0 = source.get_byte();
    const int b1 = source.get_byte();
    const int b2 = source.get_byte();
    if (b0 == end_of_stream || b1 == end_of_stream || b2 == end_of_stream) {
      status = ReadStatus::incomplete;
    }
    const PixelPair pair = unpack_pair(b0, b1, b2);
    frame[2 * k] = pair.a;
    frame[2 * k + 1] = pair.b;
  }
  return status;
}

}  // namespace ccd
