#pragma once
// The card file beside a saved image (NAME.hdr): the frame's facts as FITS header cards,
// one 80-character card a line, the text form FITS readers take a header from
// (astropy's Header.fromtextfile reads it as it stands). unpackraw copies these cards
// into the FITS file it makes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/frame_facts.h"

namespace ccd {

inline constexpr size_t fits_card_length = 80;
inline constexpr const char* header_file_suffix = ".hdr";
inline constexpr const char* instrument_name = "MORVA 2";

// The card file of a frame: of EXPTIME, DATE-OBS, IMAGETYP, INSTRUME, BOARD, COOLER,
// COOLTIME and ANTIBLOM, in this order, those whose facts are known (all of them for a
// frame read from the chip, COOLTIME with the cooler on; those its card file gave for
// a loaded image), the cards kept from a loaded file, then its history as HISTORY
// cards. Every line is exactly 80 characters.
std::string header_cards_text(const FrameFacts& facts);

// Whether a line is a FITS header card this station writes or keeps: at most 80
// printable ASCII characters, a keyword of capitals, digits, '-' and '_' (or none, for
// commentary), and after "= " a value that reads as a number, a logical or a quoted
// string. END is not a card of a card file.
bool is_valid_card(std::string_view line);
// What a line is: a card, no card at all, or a card whose value FITS does not allow.
enum class CardForm { card, not_a_card, bad_value };
CardForm card_form(std::string_view line);
// A number as FITS writes it: an optional sign, digits with an optional point, and an
// optional exponent after a capital E or D; no hexadecimal, no infinity, no NaN.
bool is_fits_number(std::string_view text);
// An optional sign and digits only.
bool is_fits_integer(std::string_view text);
// A date as FITS writes one: 'YYYY-MM-DD', optionally followed by 'Thh:mm:ss' and
// decimals of the second (second 60 at 23:59 only, for a leap second), or the older
// 'DD/MM/YY' (1900s); a day and a time of day that exist.
bool is_fits_date(std::string_view text);
// The keyword of a valid card, without trailing spaces.
std::string card_keyword(std::string_view card);
// Keywords that say how the data are laid out or what their numbers mean (SIMPLE,
// BITPIX, NAXISn, BSCALE, BZERO, BLANK, EXTEND, ...), the world coordinates of the axes
// (CRVALn, CDELTn, CTYPEn, CRPIXn, PCi_j, ...), a table's layout and checksums, and the
// keywords FITS allows only in a table's or random groups' header (TCTYPn, TCRVLn,
// PTYPEn, PSCALn, PZEROn, ...): a card file never supplies them.
bool is_structural_keyword(std::string_view keyword);

struct CardFileRead {
  FrameFacts facts;
  // Lines that are not valid cards, by line number from 1; they are skipped.
  std::vector<int> skipped_lines;
};

// The facts of a card file's text, each one known that a card gave. Cards the station
// does not interpret are kept in other_cards, padded to 80 characters, and so is a card
// of one of its facts whose value does not read as the fact (EXPTIME = 'abc'), unless
// another card of that keyword gave the fact.
CardFileRead read_header_cards(std::string_view text);

// The card file's path beside an image's path.
std::string header_path_of(const std::string& image_path);

}  // namespace ccd
