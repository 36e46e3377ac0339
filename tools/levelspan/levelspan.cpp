#include "tools/levelspan/levelspan.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "files/frame_header.h"
#include "tools/common/scale_comment.h"

namespace ccd::tools {
namespace {

constexpr size_t card_bytes = 80;
constexpr size_t record_bytes = 2880;
constexpr size_t mandatory_cards = 5;
// An unsigned value is stored as its word with this bit flipped (BZERO = 32768).
constexpr uint16_t top_bit = 0x8000;

std::string_view card_at(std::span<const uint8_t> file, size_t index) {
  return {reinterpret_cast<const char*>(file.data()) + index * card_bytes, card_bytes};
}

// A card of a keyword with a value: the keyword space padded to 8 columns, then "= ".
bool has_keyword(std::string_view card, std::string_view keyword) {
  const std::string_view name = card.substr(0, 8);
  return name.substr(0, keyword.size()) == keyword &&
         name.find_first_not_of(' ', keyword.size()) == std::string_view::npos &&
         card.substr(8, 2) == "= ";
}

// The value of a card: from column 11 up to a comment, without surrounding spaces.
std::string_view value_of(std::string_view card) {
  std::string_view value = card.substr(10);
  value = value.substr(0, value.find('/'));
  const size_t first = value.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return value.substr(first, value.find_last_not_of(' ') - first + 1);
}

// A decimal integer with an optional sign and at most 9 digits, nothing else.
bool parse_integer(std::string_view text, int32_t& number) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.size() > 9) return false;
  int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  number = negative ? -value : value;
  return true;
}

bool integer_card(std::string_view card, std::string_view keyword, int32_t& number) {
  return has_keyword(card, keyword) && parse_integer(value_of(card), number);
}

bool is_end_card(std::string_view card) {
  return card.substr(0, 3) == "END" &&
         card.substr(3, 5).find_first_not_of(' ') == std::string_view::npos;
}

FitsStatus check_mandatory_cards(std::span<const uint8_t> file, FitsImage& image) {
  if (file.size() < mandatory_cards * card_bytes) return FitsStatus::not_image;
  int32_t bitpix = 0, naxis = 0;
  const bool shaped = has_keyword(card_at(file, 0), "SIMPLE") &&
                      value_of(card_at(file, 0)) == "T" &&
                      integer_card(card_at(file, 1), "BITPIX", bitpix) && bitpix == 16 &&
                      integer_card(card_at(file, 2), "NAXIS", naxis) && naxis == 2 &&
                      integer_card(card_at(file, 3), "NAXIS1", image.imagx) &&
                      integer_card(card_at(file, 4), "NAXIS2", image.imagy);
  if (!shaped) return FitsStatus::not_image;
  const auto good_axis = [](int32_t n) { return n >= 1 && n <= fits_axis_maximum; };
  if (!good_axis(image.imagx) || !good_axis(image.imagy)) return FitsStatus::bad_axes;
  return FitsStatus::ok;
}

// The END card on the card boundaries; the data begin at the next record boundary.
FitsStatus find_data_start(std::span<const uint8_t> file, FitsImage& image) {
  const size_t searched = std::min(file.size(), fits_header_limit) / card_bytes;
  for (size_t index = mandatory_cards; index < searched; ++index) {
    if (!is_end_card(card_at(file, index))) continue;
    const size_t header_end = (index + 1) * card_bytes;
    image.data_offset = (header_end + record_bytes - 1) / record_bytes * record_bytes;
    return FitsStatus::ok;
  }
  return FitsStatus::no_end;
}

// The number of a card, as FITS writes numbers (the exponent after E or D); none for
// anything else.
std::optional<double> number_of(std::string_view card) {
  const std::string_view text = value_of(card);
  if (!is_fits_number(text)) return std::nullopt;
  std::string number(text);
  std::replace(number.begin(), number.end(), 'D', 'E');
  return std::strtod(number.c_str(), nullptr);
}

// A BLANK card's value, an integer, and the stored word it names. An integer beyond 16
// bits names none: no stored value can equal it, so it marks no pixel undefined, as
// FITS readers take it. No BlankCard when the value is no integer.
struct BlankCard {
  std::optional<uint16_t> word;
};

std::optional<BlankCard> blank_card_of(std::string_view card) {
  const std::string_view text = value_of(card);
  if (!is_fits_integer(text)) return std::nullopt;
  int32_t number = 0;
  if (!parse_integer(text, number) || number < INT16_MIN || number > INT16_MAX) return BlankCard{};
  return BlankCard{static_cast<uint16_t>(number)};
}

// Whether a rescaled value (1 .. 32767) could be stored as the BLANK word.
bool blank_in_range(const FitsImage& image) {
  if (!image.blank) return false;
  const uint16_t value = *image.blank ^ (image.unsigned_values ? top_bit : 0);
  return value >= 1 && value <= 32767;
}

// BZERO and BSCALE, wherever they are before END: none, or BZERO = 0 and BSCALE = 1
// (signed values), or BZERO = 32768 and BSCALE = 1 (unsigned values); and BLANK. A card
// given twice with two values is refused as well: readers would not agree on the values.
FitsStatus read_scaling(std::span<const uint8_t> file, FitsImage& image) {
  std::optional<double> zero, scale;
  std::optional<BlankCard> blank;
  const size_t header_cards = image.data_offset / card_bytes;
  for (size_t index = mandatory_cards; index < header_cards; ++index) {
    const std::string_view card = card_at(file, index);
    if (is_end_card(card)) break;
    if (has_keyword(card, "BLANK")) {
      const std::optional<BlankCard> read = blank_card_of(card);
      if (!read || (blank && blank->word != read->word)) return FitsStatus::unsupported_scaling;
      blank = read;
      continue;
    }
    const bool is_zero = has_keyword(card, "BZERO");
    if (!is_zero && !has_keyword(card, "BSCALE")) continue;
    const std::optional<double> number = number_of(card);
    std::optional<double>& seen = is_zero ? zero : scale;
    if (!number || (seen && *seen != *number)) return FitsStatus::unsupported_scaling;
    seen = number;
  }
  const double bzero = zero.value_or(0);
  if (scale.value_or(1) != 1 || (bzero != 0 && bzero != 32768)) {
    return FitsStatus::unsupported_scaling;
  }
  image.unsigned_values = bzero == 32768;
  if (blank) image.blank = blank->word;
  return blank_in_range(image) ? FitsStatus::blank_in_range : FitsStatus::ok;
}

// A FITS value: 16 bits, most significant byte first. Read and written as one 16-bit
// word and a byte swap, which costs a pass over the pixels a fifth less than putting
// the value together byte by byte.
// The swap between a word as this machine holds it and as the file holds it.
constexpr uint16_t file_order(uint16_t word) {
  if constexpr (std::endian::native == std::endian::big) return word;
  return __builtin_bswap16(word);
}

int16_t value_at(std::span<const uint8_t> data, size_t index) {
  uint16_t stored;
  std::memcpy(&stored, data.data() + 2 * index, sizeof stored);
  return static_cast<int16_t>(file_order(stored));
}

// The value stored as the header says: flip holds the bits its word differs in.
template <uint16_t flip>
void put_value(uint8_t* place, int32_t value) {
  const uint16_t stored = file_order(static_cast<uint16_t>(value) ^ flip);
  std::memcpy(place, &stored, sizeof stored);
}

// A value on the new scale, from its distance above the smallest: times alfa, plus 1,
// truncated toward zero.
int32_t rescaled_value(int32_t above_minimo, double alfa) {
  return static_cast<int32_t>(above_minimo * alfa + 1);
}

// One group of values rescaled into out; a BLANK word stays as it was. The flip and
// whether there is a BLANK word are constants of the loop, so that signed values
// without one cost no more than the rescale itself.
template <uint16_t flip, bool with_blank>
void rescale_group(std::span<const uint8_t> in, uint8_t* out, int32_t stored_minimo, double alfa,
                   uint16_t blank) {
  for (size_t i = 0; i < in.size() / 2; ++i) {
    const int16_t stored = value_at(in, i);
    if (with_blank && static_cast<uint16_t>(stored) == blank) {
      put_value<0>(out + 2 * i, stored);
    } else {
      put_value<flip>(out + 2 * i, rescaled_value(stored - stored_minimo, alfa));
    }
  }
}

template <uint16_t flip>
void rescale_group_as(const FitsImage& image, std::span<const uint8_t> in, uint8_t* out,
                      int32_t stored_minimo, double alfa) {
  if (image.blank) {
    rescale_group<flip, true>(in, out, stored_minimo, alfa, *image.blank);
  } else {
    rescale_group<flip, false>(in, out, stored_minimo, alfa, 0);
  }
}

}  // namespace

FitsStatus parse_fits_header(std::span<const uint8_t> file, FitsImage& image) {
  image = FitsImage{};
  const FitsStatus cards = check_mandatory_cards(file, image);
  if (cards != FitsStatus::ok) return cards;
  const FitsStatus start = find_data_start(file, image);
  return start == FitsStatus::ok ? read_scaling(file, image) : start;
}

LevelSpan measure_levels(std::span<const uint8_t> file) {
  LevelSpan levels;
  levels.status = parse_fits_header(file, levels.image);
  if (levels.status != FitsStatus::ok) return levels;
  const FitsImage& image = levels.image;
  if (file.size() < image.data_offset || file.size() - image.data_offset < image.data_bytes()) {
    levels.status = FitsStatus::short_data;
    return levels;
  }
  const std::span<const uint8_t> data = file.subspan(image.data_offset, image.data_bytes());
  int16_t maximo = INT16_MIN, minimo = INT16_MAX;
  bool defined = false;
  for (size_t i = 0; i < data.size() / 2; ++i) {
    const int16_t v = value_at(data, i);
    if (image.blank && static_cast<uint16_t>(v) == *image.blank) continue;
    defined = true;
    maximo = std::max(maximo, v);
    minimo = std::min(minimo, v);
  }
  // No pixel but BLANK ones: nothing to rescale, as when all values are equal.
  if (!defined) maximo = minimo = static_cast<int16_t>(*image.blank);
  // A stored signed number plus BZERO is the value, unsigned with BZERO = 32768: the
  // order and the differences are the same, so only the ends need the offset.
  levels.maximo = maximo + image.zero();
  levels.minimo = minimo + image.zero();
  if (maximo == minimo) levels.status = FitsStatus::flat_image;
  return levels;
}

uint64_t progress_kb(const FitsImage& image, uint64_t groups_done) {
  return (image.data_offset + groups_done * static_cast<uint64_t>(image.imagy) * 2) >> 10;
}

namespace {

// A card written over the card at index, space padded.
void put_card(std::vector<uint8_t>& header, size_t index, std::string_view text) {
  std::memset(header.data() + index * card_bytes, ' ', card_bytes);
  std::memcpy(header.data() + index * card_bytes, text.data(), std::min(text.size(), card_bytes));
}

// CHECKSUM or DATASUM, when the card is one of them; null otherwise.
const char* sum_keyword(std::string_view card) {
  for (const char* keyword : {"CHECKSUM", "DATASUM"})
    if (has_keyword(card, keyword)) return keyword;
  return nullptr;
}

std::string range_card(const char* keyword, int32_t value, const char* comment) {
  char text[card_bytes + 1];
  std::snprintf(text, sizeof text, "%-8s= %20d / %s", keyword, value, comment);
  return text;
}

// The header as written: the input's, but for the cards a rescale makes untrue, each
// rewritten in its place, so that the header keeps its length: unpackraw's card on the
// values' scale (each copy of it: a card file made from a FITS header brings a second
// one) says how the counts were rescaled, DATAMIN and DATAMAX give the new
// range, and CHECKSUM and DATASUM, whose sums no longer hold, become comments.
std::vector<uint8_t> rescaled_header(std::span<const uint8_t> file, const LevelSpan& levels,
                                     double alfa) {
  std::vector<uint8_t> header(file.begin(), file.begin() + levels.image.data_offset);
  std::string unpacked_comment(unpackraw_scale_comment);
  unpacked_comment.resize(card_bytes, ' ');
  const int32_t largest_after = rescaled_value(levels.maximo - levels.minimo, alfa);
  for (size_t index = mandatory_cards; index < header.size() / card_bytes; ++index) {
    const std::string_view card = card_at(header, index);
    if (is_end_card(card)) break;
    if (card == unpacked_comment) {
      char rescaled[card_bytes + 1];
      std::snprintf(rescaled, sizeof rescaled, levelspan_scale_comment, levels.minimo,
                    levels.maximo, largest_after);
      put_card(header, index, rescaled);
    } else if (has_keyword(card, "DATAMIN")) {
      put_card(header, index, range_card("DATAMIN", 1, "smallest value after levelspan"));
    } else if (has_keyword(card, "DATAMAX")) {
      put_card(header, index,
               range_card("DATAMAX", largest_after, "largest value after levelspan"));
    } else if (const char* sum = sum_keyword(card)) {
      put_card(
          header, index,
          std::string("COMMENT levelspan took out ") + sum + ": the values it summed changed.");
    }
  }
  return header;
}

}  // namespace

RescaleStatus write_rescaled(std::span<const uint8_t> file, const LevelSpan& levels, ByteSink& out,
                             const std::function<void(uint64_t)>& progress) {
  const FitsImage& image = levels.image;
  const double alfa = static_cast<double>(32766.0f) / (levels.maximo - levels.minimo);
  if (out.put_bytes(rescaled_header(file, levels, alfa)) == PutStatus::rejected) {
    return RescaleStatus::write_failed;
  }
  const int32_t stored_minimo = levels.minimo - image.zero();
  const size_t group_bytes = static_cast<size_t>(image.imagy) * 2;
  std::vector<uint8_t> group(group_bytes);
  const std::span<const uint8_t> data = file.subspan(image.data_offset, image.data_bytes());
  for (int32_t g = 0; g < image.imagx; ++g) {
    const std::span<const uint8_t> in = data.subspan(g * group_bytes, group_bytes);
    if (image.unsigned_values) {
      rescale_group_as<top_bit>(image, in, group.data(), stored_minimo, alfa);
    } else {
      rescale_group_as<0>(image, in, group.data(), stored_minimo, alfa);
    }
    if (out.put_bytes(group) == PutStatus::rejected) return RescaleStatus::write_failed;
    if (progress) progress(progress_kb(image, static_cast<uint64_t>(g) + 1));
  }
  // The data end on a record boundary, as the standard requires; unused bytes are zero.
  const std::vector<uint8_t> fill((record_bytes - image.data_bytes() % record_bytes) %
                                  record_bytes);
  return out.put_bytes(fill) == PutStatus::rejected ? RescaleStatus::write_failed
                                                    : RescaleStatus::written;
}

namespace {

const char* status_message(FitsStatus status) {
  switch (status) {
    case FitsStatus::ok: return "";
    case FitsStatus::not_image: return levelspan_text::not_image;
    case FitsStatus::bad_axes: return levelspan_text::bad_axes;
    case FitsStatus::no_end: return levelspan_text::no_end;
    case FitsStatus::unsupported_scaling: return levelspan_text::unsupported_scaling;
    case FitsStatus::blank_in_range: return levelspan_text::blank_in_range;
    case FitsStatus::short_data: return levelspan_text::short_data;
    case FitsStatus::flat_image: return levelspan_text::flat_image;
  }
  return "";
}

// The input file, as far as its header says the data go.
OpenStatus read_fits_input(const std::string& path, std::vector<uint8_t>& file) {
  const OpenStatus opened = read_file_start(path, fits_header_limit, file);
  if (opened != OpenStatus::opened) return opened;
  FitsImage image;
  if (parse_fits_header(file, image) != FitsStatus::ok) return OpenStatus::opened;
  const size_t needed = image.data_offset + image.data_bytes();
  if (needed <= file.size()) return OpenStatus::opened;
  return read_file_start(path, needed, file);
}

void show_progress(const ToolConsole& console, uint64_t kb) {
  // Column 60, row 25: cleared first, then the figure at the same place.
  std::fprintf(console.out, "\x1b[25;60H%s\x1b[25;60H", levelspan_text::progress_clear);
  std::fprintf(console.out, levelspan_text::progress, static_cast<unsigned long>(kb));
  std::fflush(console.out);
}

int fail(const ToolConsole& console, const char* message) {
  print(console, message);
  return exit_failed;
}

}  // namespace

int run_levelspan(const std::vector<std::string>& arguments, const ToolConsole& console) {
  if (arguments.size() != 2) {
    print(console, levelspan_text::usage);
    return exit_usage;
  }
  const std::string& input = arguments[0];
  const std::string& output = arguments[1];
  if (input == output) return fail(console, levelspan_text::same_name);
  std::vector<uint8_t> file;
  const OpenStatus opened = read_fits_input(input, file);
  if (opened != OpenStatus::opened) {
    return fail(console, opened == OpenStatus::not_regular ? levelspan_text::input_not_regular
                                                           : levelspan_text::no_input);
  }
  if (compare_files(input, output) == FileIdentity::same) {
    return fail(console, levelspan_text::same_name);
  }
  const LevelSpan levels = measure_levels(file);
  if (levels.status != FitsStatus::ok && levels.status != FitsStatus::flat_image) {
    return fail(console, status_message(levels.status));
  }
  std::fprintf(console.out, levelspan_text::max_min, levels.maximo, levels.minimo);
  if (levels.status == FitsStatus::flat_image) return fail(console, levelspan_text::flat_image);
  std::fprintf(console.out, levelspan_text::transforming, input.c_str());
  std::fflush(console.out);
  std::function<void(uint64_t)> progress;
  if (console.is_terminal) progress = [&](uint64_t kb) { show_progress(console, kb); };
  // The whole file is made in memory, then written at once.
  MemorySink rescaled;
  rescaled.bytes.reserve(file.size());
  if (write_rescaled(file, levels, rescaled, progress) != RescaleStatus::written ||
      write_output_file(output, rescaled.bytes) != OutputStatus::written) {
    return fail(console, levelspan_text::cannot_write);
  }
  return exit_converted;
}

}  // namespace ccd::tools
