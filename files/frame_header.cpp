#include "files/frame_header.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>

namespace ccd {

namespace {

constexpr size_t keyword_length = 8;
constexpr size_t history_text_length = fits_card_length - keyword_length;

// A card of exactly 80 characters: the text, then spaces (cut at 80).
std::string padded(std::string_view card) {
  std::string result(fits_card_length, ' ');
  card.copy(result.data(), std::min(card.size(), fits_card_length));
  return result;
}

std::string keyword_field(std::string_view keyword) {
  std::string field(keyword);
  field.resize(keyword_length, ' ');
  return field;
}

// A fixed-format value card: a number or logical right-justified to column 30.
std::string value_card(std::string_view keyword, const std::string& value,
                       std::string_view comment) {
  char text[96];
  std::snprintf(text, sizeof text, "%s= %20s / %.*s", keyword_field(keyword).c_str(), value.c_str(),
                static_cast<int>(comment.size()), comment.data());
  return padded(text);
}

// A string value card: the value quoted from column 11, at least 8 characters inside.
std::string string_card(std::string_view keyword, std::string_view value,
                        std::string_view comment) {
  std::string quoted(value);
  if (quoted.size() < 8) quoted.resize(8, ' ');
  std::string card = keyword_field(keyword) + "= '" + quoted + "'";
  if (card.size() < 30) card.resize(30, ' ');
  return padded(card + " / " + std::string(comment));
}

std::string fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string on_off(bool on) { return on ? "ON" : "OFF"; }

// 'YYYY-MM-DDThh:mm:ss.sss' of microseconds since 1970. Both steps round down, so that
// a moment before 1970 (a loaded card file can give one) has the seconds before it and
// the milliseconds after.
std::string utc_text(int64_t utc_us) {
  const auto ms = std::chrono::floor<std::chrono::milliseconds>(std::chrono::microseconds(utc_us));
  const auto whole_seconds = std::chrono::floor<std::chrono::seconds>(ms);
  const auto seconds = static_cast<std::time_t>(whole_seconds.count());
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                static_cast<int>((ms - whole_seconds).count()));
  return text;
}

bool printable_character(char c) { return c >= 32 && c <= 126; }

bool printable(std::string_view line) {
  return std::all_of(line.begin(), line.end(), printable_character);
}

// HISTORY cards of one line of history, as many as its length needs. A card holds
// printable ASCII only: any other byte of the line (a file name's accented letter, a
// line break) shows as '?', so that every card reads back as a card and none can be
// made by the text of a name.
void add_history_cards(std::string& text, std::string line) {
  std::replace_if(
      line.begin(), line.end(), [](char c) { return !printable_character(c); }, '?');
  for (size_t from = 0; from < std::max<size_t>(line.size(), 1); from += history_text_length) {
    text += padded("HISTORY " + line.substr(from, history_text_length)) + "\n";
  }
}

bool valid_keyword(std::string_view field) {
  const size_t end = field.find_last_not_of(' ');
  if (end == std::string_view::npos) return true;  // blank: commentary
  for (size_t i = 0; i <= end; ++i) {
    const char c = field[i];
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!allowed) return false;
  }
  return true;
}

std::string trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

size_t digits_at(std::string_view text, size_t at) {
  size_t count = 0;
  while (at + count < text.size() && text[at + count] >= '0' && text[at + count] <= '9') ++count;
  return count;
}

size_t sign_at(std::string_view text, size_t at) {
  return at < text.size() && (text[at] == '+' || text[at] == '-') ? 1 : 0;
}

// The number of width digits at text[at], or -1 when they are not all digits.
int field_at(std::string_view text, size_t at, size_t width) {
  if (at + width > text.size() || digits_at(text, at) < width) return -1;
  int number = 0;
  for (size_t i = 0; i < width; ++i) number = number * 10 + (text[at + i] - '0');
  return number;
}

bool is_real_day(int year, int month, int day) {
  static constexpr std::array<int, 12> month_days = {31, 29, 31, 30, 31, 30,
                                                     31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > month_days[month - 1]) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month != 2 || day <= 28 || leap;
}

// hh:mm:ss with optional decimals of the second; second 60 only at 23:59, where UTC
// puts a leap second.
bool is_fits_time(std::string_view text) {
  if (text.size() < 8 || text[2] != ':' || text[5] != ':') return false;
  const int hours = field_at(text, 0, 2);
  const int minutes = field_at(text, 3, 2);
  const int seconds = field_at(text, 6, 2);
  const int last_second = hours == 23 && minutes == 59 ? 60 : 59;
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 ||
      seconds > last_second) {
    return false;
  }
  return text.size() == 8 || (text[8] == '.' && digits_at(text, 9) == text.size() - 9);
}

// The milliseconds of the digits after a decimal point: the first three, each worth
// its place (".7" is 700, ".75" 750, ".123" 123, ".1234" 123).
int milliseconds_of(std::string_view fraction) {
  const size_t digits = std::min<size_t>(digits_at(fraction, 0), 3);
  int milliseconds = 0;
  for (size_t i = 0; i < 3; ++i) {
    milliseconds = milliseconds * 10 + (i < digits ? fraction[i] - '0' : 0);
  }
  return milliseconds;
}

// The time of day after a date: 'Thh:mm:ss', then an optional fraction of the second
// (what follows it is not read). Sets the parts and the milliseconds; false when it is
// no time.
bool read_time_of_day(const char* text, std::tm& parts, int& milliseconds) {
  int end = 0;
  if (std::sscanf(text, "T%2d:%2d:%2d%n", &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &end) < 3) {
    return false;
  }
  milliseconds = text[end] == '.' ? milliseconds_of(text + end + 1) : 0;
  return true;
}

// The moment of a DATE-OBS value: 'YYYY-MM-DD' followed by a time of day. A date alone
// is no moment: it says the day and not the time (which other software gives in a card
// of its own, TIME-OBS or UT), and read as its midnight it would be saved as a start at
// 00:00:00.000. A day or a time that does not exist is no moment either: it would read
// as another one (30 February as 1 March), and unpackraw would leave the card out. Nor is
// a leap second (23:59:60), a real time that the seconds since 1970 cannot hold: it would
// be saved as the next day's 00:00:00, a second later.
std::optional<int64_t> utc_of(const std::string& text) {
  if (text.size() <= 10 || !is_fits_date(text)) return std::nullopt;
  std::tm parts{};
  int date_end = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                  &date_end) < 3) {
    return std::nullopt;
  }
  int milliseconds = 0;
  if (!read_time_of_day(text.c_str() + date_end, parts, milliseconds) || parts.tm_sec == 60) {
    return std::nullopt;
  }
  parts.tm_year -= 1900;
  parts.tm_mon -= 1;
  const std::time_t seconds = timegm(&parts);
  return (static_cast<int64_t>(seconds) * 1000 + milliseconds) * 1000;
}

// The value field of a value card (after "= "): a quoted string (quotes inside doubled),
// a number, T or F, or nothing; then an optional "/ comment".
std::optional<std::string> card_value(std::string_view field) {
  const size_t start = field.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::string();
  if (field[start] == '\'') {
    std::string value;
    for (size_t i = start + 1; i < field.size(); ++i) {
      if (field[i] != '\'') {
        value += field[i];
      } else if (i + 1 < field.size() && field[i + 1] == '\'') {
        value += '\'';
        ++i;
      } else {
        const std::string rest = trimmed(field.substr(i + 1));
        if (!rest.empty() && rest[0] != '/') return std::nullopt;
        return trimmed(value);
      }
    }
    return std::nullopt;  // no closing quote
  }
  const std::string value = trimmed(field.substr(start, field.find('/', start) - start));
  if (value.empty() || value == "T" || value == "F" || is_fits_number(value)) return value;
  return std::nullopt;
}

// A value field whose value C reads as a number (hexadecimal, infinity, NaN, a small
// exponent letter) though FITS does not: a card with a bad value rather than no card.
bool reads_as_a_number(std::string_view field) {
  const size_t start = field.find_first_not_of(' ');
  if (start == std::string_view::npos) return false;
  std::string value = trimmed(field.substr(start, field.find('/', start) - start));
  std::replace(value.begin(), value.end(), 'D', 'E');
  char* end = nullptr;
  std::strtod(value.c_str(), &end);
  return !value.empty() && end && *end == '\0';
}

bool has_value_indicator(std::string_view card) {
  return card.size() >= keyword_length + 2 && card.substr(keyword_length, 2) == "= ";
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::optional<FrameRole> role_of(const std::string& name) {
  for (FrameRole role : {FrameRole::light, FrameRole::bias, FrameRole::dark, FrameRole::flat}) {
    if (upper(name) == role_name(role)) return role;
  }
  return std::nullopt;
}

// A number of a card that the station keeps: a FITS number, finite and from 0 to limit.
// FITS may write the exponent after a D, which C reads only after an E.
std::optional<double> number_in_range(const std::string& value, double limit) {
  if (!is_fits_number(value)) return std::nullopt;
  std::string text = value;
  std::replace(text.begin(), text.end(), 'D', 'E');
  const double number = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(number) || number < 0 || number > limit) return std::nullopt;
  return number;
}

std::optional<bool> on_off_of(const std::string& value) {
  const std::string word = upper(value);
  if (word != "ON" && word != "OFF") return std::nullopt;
  return word == "ON";
}

// The longest exposure a frame's facts hold: 32-bit hundredths of a second.
constexpr double longest_exposure_s = 21'474'836.47;
constexpr double longest_cooling_minutes = 1e9;

// A value read as its fact goes into field; false, with the field as it was, when it
// did not read.
template <typename Field, typename Value>
bool take_into(Field& field, const std::optional<Value>& value) {
  if (value) field = *value;
  return value.has_value();
}

// Each take_ function takes the value of its card into the facts; false, with the facts
// as they were, when the value does not read as that fact.
bool take_exposure_time(FrameFacts& facts, const std::string& value) {
  const std::optional<double> seconds = number_in_range(value, longest_exposure_s);
  if (seconds) facts.exposure_hundredths = static_cast<int32_t>(std::lround(*seconds * 100));
  return seconds.has_value();
}

bool take_start(FrameFacts& facts, const std::string& value) {
  return take_into(facts.start_utc_us, utc_of(value));
}

bool take_role(FrameFacts& facts, const std::string& value) {
  return take_into(facts.role, role_of(value));
}

// Only this station's camera is a fact of the station; another camera's name is kept as
// it was written.
bool take_instrument(FrameFacts&, const std::string& value) {
  return upper(value) == instrument_name;
}

bool take_board(FrameFacts& facts, const std::string& value) {
  const std::string name = upper(value);
  if (name != "SIMULATED" && name != "REAL") return false;
  facts.simulated_board = name == "SIMULATED";
  return true;
}

bool take_cooler(FrameFacts& facts, const std::string& value) {
  return take_into(facts.cooler_on, on_off_of(value));
}

bool take_cooler_minutes(FrameFacts& facts, const std::string& value) {
  return take_into(facts.cooler_minutes, number_in_range(value, longest_cooling_minutes));
}

bool take_antibloom(FrameFacts& facts, const std::string& value) {
  return take_into(facts.antibloom_on, on_off_of(value));
}

// The card_ functions make the card Save writes of a known fact.
std::string exposure_time_card(const FrameFacts& facts) {
  return value_card("EXPTIME", fixed(facts.exposure_hundredths / 100.0, 2),
                    "exposure time in seconds");
}

std::string start_card(const FrameFacts& facts) {
  return string_card("DATE-OBS", utc_text(facts.start_utc_us), "UTC start of exposure");
}

std::string role_card(const FrameFacts& facts) {
  return string_card("IMAGETYP", role_name(facts.role), "frame type");
}

std::string instrument_card(const FrameFacts&) {
  return string_card("INSTRUME", instrument_name, "camera");
}

std::string board_card(const FrameFacts& facts) {
  return string_card("BOARD", facts.simulated_board ? "SIMULATED" : "REAL",
                     "camera board that took the frame");
}

std::string cooler_card(const FrameFacts& facts) {
  return string_card("COOLER", on_off(facts.cooler_on), "CCD cooler");
}

std::string cooler_minutes_card(const FrameFacts& facts) {
  return value_card("COOLTIME", fixed(facts.cooler_minutes, 1), "minutes since the cooler went on");
}

std::string antibloom_card(const FrameFacts& facts) {
  return string_card("ANTIBLOM", on_off(facts.antibloom_on), "antiblooming");
}

// One row for each card of the station's own facts, in the order Save writes them.
struct StationCard {
  std::string_view keyword;
  bool KnownFacts::*known;
  bool (*take)(FrameFacts&, const std::string& value);
  std::string (*card)(const FrameFacts&);
};

constexpr StationCard station_cards[] = {
    {"EXPTIME", &KnownFacts::exposure_time, take_exposure_time, exposure_time_card},
    {"DATE-OBS", &KnownFacts::start, take_start, start_card},
    {"IMAGETYP", &KnownFacts::role, take_role, role_card},
    {"INSTRUME", &KnownFacts::instrument, take_instrument, instrument_card},
    {"BOARD", &KnownFacts::board, take_board, board_card},
    {"COOLER", &KnownFacts::cooler, take_cooler, cooler_card},
    {"COOLTIME", &KnownFacts::cooler_minutes, take_cooler_minutes, cooler_minutes_card},
    {"ANTIBLOM", &KnownFacts::antibloom, take_antibloom, antibloom_card},
};

const StationCard* station_card(std::string_view keyword) {
  for (const StationCard& row : station_cards) {
    if (row.keyword == keyword) return &row;
  }
  return nullptr;
}

// Whether a card of the station's own facts reads as its fact, which it then sets.
bool takes_fact(FrameFacts& facts, const StationCard& row, const std::string& card) {
  if (!has_value_indicator(card)) return false;
  const std::optional<std::string> value = card_value(std::string_view(card).substr(10));
  if (!value || !row.take(facts, *value)) return false;
  facts.known.*row.known = true;
  return true;
}

// A card of one of the station's facts that does not read as it is kept among the other
// cards as it was written, unless another card of the keyword gave the fact: then Save
// writes the keyword once.
void take_card(FrameFacts& facts, const std::string& card) {
  const std::string keyword = card_keyword(card);
  if (keyword == "HISTORY") {
    // A blank HISTORY card, its spaces trimmed, is the keyword alone: no text.
    add_history(facts,
                trimmed(std::string_view(card).substr(std::min(card.size(), keyword_length))));
    return;
  }
  const StationCard* row = station_card(keyword);
  if (row && takes_fact(facts, *row, card)) return;
  facts.other_cards.push_back(padded(card));
}

// The cards kept of a station fact that another card gave after all.
void drop_cards_of_known_facts(FrameFacts& facts) {
  std::erase_if(facts.other_cards, [&](const std::string& card) {
    const StationCard* row = station_card(card_keyword(card));
    return row && facts.known.*row->known;
  });
}

// The cards of the exposure's facts that are known.
std::vector<std::string> exposure_cards(const FrameFacts& facts) {
  std::vector<std::string> cards;
  for (const StationCard& row : station_cards) {
    if (facts.known.*row.known) cards.push_back(row.card(facts));
  }
  return cards;
}

}  // namespace

std::string header_cards_text(const FrameFacts& facts) {
  std::string text;
  for (const std::string& card : exposure_cards(facts)) text += card + "\n";
  for (const std::string& card : facts.other_cards) text += padded(card) + "\n";
  for (const std::string& line : facts.history) add_history_cards(text, line);
  return text;
}

CardForm card_form(std::string_view line) {
  if (line.empty() || line.size() > fits_card_length || !printable(line))
    return CardForm::not_a_card;
  std::string field(line.substr(0, std::min(line.size(), keyword_length)));
  field.resize(keyword_length, ' ');
  if (!valid_keyword(field)) return CardForm::not_a_card;
  const std::string keyword = trimmed(field);
  if (keyword == "END") return CardForm::not_a_card;
  if (keyword.empty() || keyword == "COMMENT" || keyword == "HISTORY") return CardForm::card;
  if (!has_value_indicator(line)) return CardForm::card;  // commentary under another keyword
  if (card_value(line.substr(10))) return CardForm::card;
  return reads_as_a_number(line.substr(10)) ? CardForm::bad_value : CardForm::not_a_card;
}

bool is_valid_card(std::string_view line) { return card_form(line) == CardForm::card; }

bool is_fits_number(std::string_view text) {
  size_t at = sign_at(text, 0);
  const size_t whole = digits_at(text, at);
  at += whole;
  size_t fraction = 0;
  if (at < text.size() && text[at] == '.') {
    fraction = digits_at(text, at + 1);
    at += 1 + fraction;
  }
  if (whole + fraction == 0) return false;
  if (at < text.size() && (text[at] == 'E' || text[at] == 'D')) {
    at += 1 + sign_at(text, at + 1);
    const size_t exponent = digits_at(text, at);
    if (exponent == 0) return false;
    at += exponent;
  }
  return at == text.size();
}

bool is_fits_integer(std::string_view text) {
  const size_t sign = sign_at(text, 0);
  return text.size() > sign && digits_at(text, sign) == text.size() - sign;
}

bool is_fits_date(std::string_view text) {
  if (text.size() == 8 && text[2] == '/' && text[5] == '/') {
    const int year = field_at(text, 6, 2);
    return year >= 0 && is_real_day(1900 + year, field_at(text, 3, 2), field_at(text, 0, 2));
  }
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return false;
  const int year = field_at(text, 0, 4);
  if (year < 0 || !is_real_day(year, field_at(text, 5, 2), field_at(text, 8, 2))) return false;
  return text.size() == 10 || (text[10] == 'T' && is_fits_time(text.substr(11)));
}

std::string card_keyword(std::string_view card) {
  return trimmed(card.substr(0, std::min(card.size(), keyword_length)));
}

namespace {

// Digits (at least min_digits), then at most one capital letter: an axis or column number
// and the letter of an alternative coordinate description.
bool is_index(std::string_view text, size_t min_digits) {
  const size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
  if (digits < min_digits) return false;
  const std::string_view rest = text.substr(digits);
  return rest.empty() || (rest.size() == 1 && rest[0] >= 'A' && rest[0] <= 'Z');
}

// The root, then an index: CTYPE1, CRPIX2A, TFORM12, WCSNAMEB.
bool has_root(std::string_view keyword, std::string_view root) {
  return keyword.substr(0, root.size()) == root && is_index(keyword.substr(root.size()), 0);
}

// The coordinate matrices and projection parameters: PCi_j, CDi_j, PVi_m, PSi_m.
bool is_coordinate_matrix(std::string_view keyword) {
  const std::string_view root = keyword.substr(0, 2);
  if (root != "PC" && root != "CD" && root != "PV" && root != "PS") return false;
  const size_t underscore = keyword.find('_', 2);
  if (underscore == std::string_view::npos) return false;
  const std::string_view axis = keyword.substr(2, underscore - 2);
  return !axis.empty() && axis.find_first_not_of("0123456789") == std::string_view::npos &&
         is_index(keyword.substr(underscore + 1), 1);
}

// The roots of the indexed keywords that describe a table's columns.
constexpr std::string_view table_column_roots[] = {"TTYPE", "TFORM", "TBCOL", "TSCAL", "TZERO",
                                                   "TNULL", "TDISP", "TUNIT", "TDIM"};

// The indexed keywords of a table's columns (TFORMn, and the world coordinates of a
// column, TCTYPn ... TCROTn) and of the parameters of random groups (PTYPEn, PSCALn,
// PZEROn): FITS allows them only in those kinds of header, and a verifier rejects any
// of them in an image's, whatever follows the number (PTYPE1X, TCRVL1AB).
bool is_other_hdu_keyword(std::string_view keyword) {
  static constexpr std::string_view other_roots[] = {"TCTYP", "TCUNI", "TCRPX", "TCRVL", "TCDLT",
                                                     "TCROT", "PTYPE", "PSCAL", "PZERO"};
  const auto numbered = [&](std::string_view root) {
    return keyword.size() > root.size() && keyword[root.size()] >= '0' &&
           keyword[root.size()] <= '9' && keyword.substr(0, root.size()) == root;
  };
  return std::any_of(std::begin(table_column_roots), std::end(table_column_roots), numbered) ||
         std::any_of(std::begin(other_roots), std::end(other_roots), numbered);
}

}  // namespace

bool is_structural_keyword(std::string_view keyword) {
  static constexpr std::string_view fixed_names[] = {
      "SIMPLE", "BITPIX", "NAXIS", "EXTEND", "BSCALE", "BZERO", "BLANK", "BUNIT", "PCOUNT",
      "GCOUNT", "XTENSION", "GROUPS", "END", "DATAMIN", "DATAMAX",
      // How the records are blocked, and sums over the bytes of other data.
      "BLOCKED", "CHECKSUM", "DATASUM",
      // The layout of a table, which an image has none of.
      "TFIELDS", "THEAP"};
  for (std::string_view name : fixed_names) {
    if (keyword == name) return true;
  }
  // NAXISn, and the axis scale and origin cards the FITS tools write themselves.
  for (std::string_view prefix : {"NAXIS", "CDELT", "CRVAL"}) {
    if (keyword.substr(0, prefix.size()) == prefix) return true;
  }
  // The rest of the axes' world coordinates, which would give the fixed ones another
  // meaning, and a table's columns.
  static constexpr std::string_view coordinate_roots[] = {"CTYPE",   "CUNIT",   "CRPIX",  "CROTA",
                                                          "CRDER",   "CSYER",   "CNAME",  "WCSAXES",
                                                          "WCSNAME", "LONPOLE", "LATPOLE"};
  const auto rooted = [&](std::string_view root) { return has_root(keyword, root); };
  return std::any_of(std::begin(coordinate_roots), std::end(coordinate_roots), rooted) ||
         std::any_of(std::begin(table_column_roots), std::end(table_column_roots), rooted) ||
         is_coordinate_matrix(keyword) || is_other_hdu_keyword(keyword);
}

CardFileRead read_header_cards(std::string_view text) {
  CardFileRead result;
  int number = 0;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(from, end - from);
    from = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t last = line.find_last_not_of(' ');
    if (last == std::string_view::npos) continue;  // a blank line is no card
    if (!is_valid_card(line)) {
      result.skipped_lines.push_back(number);
      continue;
    }
    take_card(result.facts, std::string(line.substr(0, last + 1)));
  }
  drop_cards_of_known_facts(result.facts);
  return result;
}

std::string header_path_of(const std::string& image_path) {
  return image_path + header_file_suffix;
}

}  // namespace ccd
