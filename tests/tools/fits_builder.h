#pragma once
// Small FITS files for tests: cards padded to 80 columns, an END card, the header
// padded with spaces to 2880 bytes, big-endian 16-bit values, zero padding to 2880.

#include <cstdint>
#include <string>
#include <vector>

namespace ccd::testing {

// A card as a header holds it: the text cut or padded with spaces to 80 columns.
inline std::string card(const std::string& text) {
  std::string padded = text.substr(0, 80);
  padded.resize(80, ' ');
  return padded;
}

inline void append_card(std::vector<uint8_t>& file, const std::string& text) {
  const std::string padded = card(text);
  file.insert(file.end(), padded.begin(), padded.end());
}

inline std::string integer_card(const std::string& keyword, long value) {
  std::string card = keyword;
  card.resize(8, ' ');
  std::string number = std::to_string(value);
  return card + "= " + std::string(20 - number.size(), ' ') + number;
}

inline std::vector<std::string> image_cards(long naxis1, long naxis2) {
  return {"SIMPLE  =                    T", integer_card("BITPIX", 16), integer_card("NAXIS", 2),
          integer_card("NAXIS1", naxis1), integer_card("NAXIS2", naxis2)};
}

inline void pad_to_record(std::vector<uint8_t>& file, uint8_t fill) {
  while (file.size() % 2880 != 0) file.push_back(fill);
}

// Header of the cards (END added unless with_end is false), then the values.
inline std::vector<uint8_t> fits_file(const std::vector<std::string>& cards,
                                      const std::vector<uint16_t>& values, bool with_end = true) {
  std::vector<uint8_t> file;
  for (const std::string& card : cards) append_card(file, card);
  if (with_end) append_card(file, "END");
  pad_to_record(file, ' ');
  for (uint16_t v : values) {
    file.push_back(static_cast<uint8_t>(v >> 8));
    file.push_back(static_cast<uint8_t>(v & 0xFF));
  }
  pad_to_record(file, 0);
  return file;
}

inline uint16_t value_at(const std::vector<uint8_t>& file, size_t offset, size_t index) {
  return static_cast<uint16_t>((file[offset + 2 * index] << 8) | file[offset + 2 * index + 1]);
}

}  // namespace ccd::testing
