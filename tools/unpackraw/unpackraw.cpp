#include "tools/unpackraw/unpackraw.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string_view>

#include "files/frame_header.h"
#include "files/packed_image.h"
#include "platform/atomic_file.h"
#include "tools/unpackraw/card_copy.h"

namespace ccd::tools {

const std::array<const char*, 11> unpackraw_cards = {
    "SIMPLE  =                    T",
    "BITPIX  =                   16",
    "NAXIS   =                    2",
    "NAXIS1  =                  192        /(integer) x - dimension",
    "NAXIS2  =                  165        /(integer) y - dimension",
    "BSCALE  =        1.000000E+000",
    "CDELT1  =        1.000000E+000",
    "CDELT2  =        1.000000E+000",
    "CRVAL1  =        0.000000E+000",
    "CRVAL2  =        0.000000E+000",
    "END",
};

namespace {

// The header: the fixed cards but END at offsets 0, 80, ..., then the extra cards, then
// END, space padded to the end of its last record.
std::vector<uint8_t> fits_header(std::span<const std::string> extra_cards) {
  const size_t cards = unpackraw_cards.size() + extra_cards.size();
  const size_t records = (cards * fits_card_bytes + fits_record_bytes - 1) / fits_record_bytes;
  std::vector<uint8_t> header(records * fits_record_bytes, ' ');
  size_t at = 0;
  const auto put = [&](std::string_view card) {
    std::copy_n(card.begin(), std::min(card.size(), fits_card_bytes), header.begin() + at);
    at += fits_card_bytes;
  };
  for (size_t card = 0; card + 1 < unpackraw_cards.size(); ++card) put(unpackraw_cards[card]);
  for (const std::string& card : extra_cards) put(card);
  put(unpackraw_cards.back());
  return header;
}

// A 12-bit value times 8 as a big-endian 16-bit integer: the top 8 of its 12 bits, then
// its low 5 bits shifted up by 3.
void put_scaled_value(uint16_t pixel, uint8_t* out) {
  out[0] = static_cast<uint8_t>(pixel >> 5);
  out[1] = static_cast<uint8_t>((pixel & 0x1F) << 3);
}

// Unpacks the pairs in chunks, each chunk handed to the sink at once.
UnpackStatus write_unpacked_data(std::span<const uint8_t> packed, ByteSink& fits) {
  constexpr size_t pairs_per_chunk = 720;  // 15,840 = 22 x 720
  std::array<uint8_t, pairs_per_chunk * 4> chunk;
  for (size_t first = 0; first < packed_pair_count; first += pairs_per_chunk) {
    for (size_t i = 0; i < pairs_per_chunk; ++i) {
      const uint8_t* bytes = packed.data() + (first + i) * 3;
      const PixelPair pair = unpack_pair(bytes[0], bytes[1], bytes[2]);
      put_scaled_value(pair.a, chunk.data() + i * 4);
      put_scaled_value(pair.b, chunk.data() + i * 4 + 2);
    }
    if (fits.put_bytes(chunk) == PutStatus::rejected) return UnpackStatus::write_failed;
  }
  return UnpackStatus::converted;
}

UnpackStatus write_fits(std::span<const uint8_t> packed, std::span<const std::string> extra_cards,
                        ByteSink& fits) {
  if (packed.size() < packed_image_bytes) return UnpackStatus::input_too_short;
  if (fits.put_bytes(fits_header(extra_cards)) == PutStatus::rejected) {
    return UnpackStatus::write_failed;
  }
  return write_unpacked_data(packed.first(packed_image_bytes), fits);
}

}  // namespace

UnpackStatus unpack_to_fits(std::span<const uint8_t> packed, ByteSink& fits) {
  return write_fits(packed, {}, fits);
}

UnpackStatus unpack_to_fits(std::span<const uint8_t> packed,
                            std::span<const std::string> copied_cards, ByteSink& fits) {
  std::vector<std::string> extra_cards{unpackraw_scale_comment};
  extra_cards.insert(extra_cards.end(), copied_cards.begin(), copied_cards.end());
  return write_fits(packed, extra_cards, fits);
}

namespace {

enum class InputCheck { usable, refused };

// A FITS file opens with the cards SIMPLE and BITPIX. Taken for a packed image it would
// convert to noise; given in place of the input, with the packed image named as the
// output (the arguments the wrong way round), the conversion would replace that image.
// Any bytes make a packed image, so both cards are looked for: pixels that spell the
// one are possible, pixels that spell both are not to be met.
bool starts_as_fits(std::span<const uint8_t> bytes) {
  const auto card_starts = [bytes](size_t at, std::string_view keyword) {
    return bytes.size() >= at + keyword.size() &&
           std::equal(keyword.begin(), keyword.end(), bytes.begin() + static_cast<ptrdiff_t>(at));
  };
  return card_starts(0, "SIMPLE  =") && card_starts(fits_card_length, "BITPIX  =");
}

// Reads the packed image, refusing (with its message) an input that cannot be
// converted, or an output that would overwrite the input or its card file.
InputCheck read_input(const std::string& input, const std::string& output,
                      std::vector<uint8_t>& packed, const ToolConsole& console) {
  const OpenStatus opened = read_file_start(input, packed_image_bytes, packed);
  const char* refusal = nullptr;
  if (opened != OpenStatus::opened) {
    refusal = opened == OpenStatus::not_regular ? unpackraw_text::input_not_regular
                                                : unpackraw_text::no_input;
  } else if (compare_files(input, output) == FileIdentity::same) {
    refusal = unpackraw_text::same_file;
  } else if (packed.size() < packed_image_bytes) {
    refusal = unpackraw_text::input_too_short;
  } else if (starts_as_fits(packed)) {
    refusal = unpackraw_text::input_is_fits;
  } else if (compare_files(header_path_of(input), output) == FileIdentity::same) {
    refusal = unpackraw_text::output_is_card_file;
  }
  if (refusal == nullptr) return InputCheck::usable;
  print(console, refusal);
  return InputCheck::refused;
}

// A card file's lines left out are named one by one up to this many, then counted.
constexpr size_t named_lines_limit = 20;

void warn_skipped(const SkippedLine& skipped, const std::string& path, const ToolConsole& console) {
  switch (skipped.verdict) {
    case CardVerdict::copied: return;
    case CardVerdict::not_a_card:
      std::fprintf(console.out, unpackraw_text::card_not_a_card, skipped.line, path.c_str());
      return;
    case CardVerdict::describes_data:
      std::fprintf(console.out, unpackraw_text::card_describes_data, skipped.line, path.c_str(),
                   skipped.keyword.c_str());
      return;
    case CardVerdict::bad_value:
      std::fprintf(console.out, unpackraw_text::card_bad_value, skipped.line, path.c_str(),
                   skipped.keyword.c_str());
      return;
  }
}

void warn_skipped_lines(const std::vector<SkippedLine>& skipped, const std::string& path,
                        const ToolConsole& console) {
  const size_t named = std::min(skipped.size(), named_lines_limit);
  for (size_t i = 0; i < named; ++i) warn_skipped(skipped[i], path, console);
  if (skipped.size() > named) {
    std::fprintf(console.out, unpackraw_text::card_more_lines, skipped.size() - named,
                 path.c_str());
  }
  std::fflush(console.out);
}

// Why a card file that is there is not copied: not a regular file, unreadable, too long.
void warn_unusable(OpenStatus opened, const std::string& path, const ToolConsole& console) {
  if (opened == OpenStatus::not_regular) {
    std::fprintf(console.out, unpackraw_text::card_file_not_regular, path.c_str());
  } else if (opened == OpenStatus::cannot_open) {
    std::fprintf(console.out, unpackraw_text::card_file_unreadable, path.c_str());
  } else {
    std::fprintf(console.out, unpackraw_text::card_file_too_long, path.c_str(),
                 card_file_limit_bytes);
  }
  std::fflush(console.out);
}

// The cards of the card file at path, none when there is no such file or it cannot be
// copied. What is left out is named on the console.
std::optional<CopiedCards> read_card_file(const std::string& path, const ToolConsole& console) {
  std::vector<uint8_t> bytes;
  const OpenStatus opened = read_file_start(path, card_file_limit_bytes + 1, bytes);
  if (opened == OpenStatus::absent) return std::nullopt;
  if (opened != OpenStatus::opened || bytes.size() > card_file_limit_bytes) {
    warn_unusable(opened, path, console);
    return std::nullopt;
  }
  CopiedCards copied =
      cards_to_copy(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  warn_skipped_lines(copied.skipped, path, console);
  return copied;
}

}  // namespace

int run_unpackraw(const std::vector<std::string>& arguments, const ToolConsole& console) {
  if (arguments.size() != 2) {
    print(console, unpackraw_text::usage);
    return exit_usage;
  }
  const std::string& input = arguments[0];
  const std::string& output = arguments[1];
  std::vector<uint8_t> packed;
  std::optional<CopiedCards> card_file;
  {
    // The image and its card file are read as one pair: a station saving them holds the
    // directory's lock while it puts them in place.
    const DirectoryLock pair(directory_of(input), LockKind::shared);
    if (read_input(input, output, packed, console) == InputCheck::refused) return exit_failed;
    card_file = read_card_file(header_path_of(input), console);
  }
  // The whole file is made in memory, then written at once.
  MemorySink fits;
  fits.bytes.reserve(unpacked_fits_bytes);
  const UnpackStatus converted =
      card_file ? unpack_to_fits(packed, card_file->cards, fits) : unpack_to_fits(packed, fits);
  if (converted != UnpackStatus::converted ||
      write_output_file(output, fits.bytes) != OutputStatus::written) {
    print(console, unpackraw_text::cannot_write);
    return exit_failed;
  }
  return exit_converted;
}

}  // namespace ccd::tools
