#include "tools/unpackraw/card_copy.h"

#include <algorithm>
#include <array>

#include "files/frame_header.h"
#include "tools/common/scale_comment.h"

namespace ccd::tools {
namespace {

// What FITS allows as the value of a keyword.
enum class ValueRule { any, text, real, integer, date };

struct KeywordRule {
  std::string_view keyword;
  ValueRule rule = ValueRule::any;
};

// The reserved keywords (beyond those of the data, which are never copied) whose values
// FITS holds to one kind; fitsverify reports any other kind, or no value, as an error.
// Every DATExxxx keyword is a date besides.
constexpr std::array<KeywordRule, 23> keyword_rules = {{
    {"ORIGIN", ValueRule::text},    {"TELESCOP", ValueRule::text},    {"INSTRUME", ValueRule::text},
    {"OBSERVER", ValueRule::text},  {"OBJECT", ValueRule::text},      {"AUTHOR", ValueRule::text},
    {"REFERENC", ValueRule::text},  {"EXTNAME", ValueRule::text},     {"RADESYS", ValueRule::text},
    {"RADECSYS", ValueRule::text},  {"SPECSYS", ValueRule::text},     {"EQUINOX", ValueRule::real},
    {"EPOCH", ValueRule::real},     {"MJD-OBS", ValueRule::real},     {"MJD-AVG", ValueRule::real},
    {"RESTFRQ", ValueRule::real},   {"RESTFREQ", ValueRule::real},    {"RESTWAV", ValueRule::real},
    {"OBSGEO-X", ValueRule::real},  {"OBSGEO-Y", ValueRule::real},    {"OBSGEO-Z", ValueRule::real},
    {"EXTVER", ValueRule::integer}, {"EXTLEVEL", ValueRule::integer},
}};

ValueRule rule_of(std::string_view keyword) {
  if (keyword.substr(0, 4) == "DATE") return ValueRule::date;
  for (const KeywordRule& row : keyword_rules) {
    if (row.keyword == keyword) return row.rule;
  }
  return ValueRule::any;
}

enum class ValueKind { none, text, logical, number };

struct CardValue {
  ValueKind kind = ValueKind::none;
  std::string text;  // a string without its quotes and trailing spaces, or the number
};

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The value of a card is_valid_card has taken: a quoted string (quotes inside doubled),
// T or F, a number, or none. Leading spaces inside a string count; trailing ones do not.
CardValue value_of(std::string_view card) {
  if (card.size() < 10 || card.substr(8, 2) != "= ") return {};
  const std::string_view field = card.substr(10);
  const size_t start = field.find_first_not_of(' ');
  if (start == std::string_view::npos || field[start] == '/') return {};
  CardValue value;
  if (field[start] != '\'') {
    value.text = trimmed(field.substr(start, field.find('/', start) - start));
    value.kind = value.text == "T" || value.text == "F" ? ValueKind::logical : ValueKind::number;
    return value;
  }
  value.kind = ValueKind::text;
  for (size_t i = start + 1; i < field.size(); ++i) {
    const bool doubled = field[i] == '\'' && i + 1 < field.size() && field[i + 1] == '\'';
    if (field[i] == '\'' && !doubled) break;
    value.text += field[i];
    if (doubled) ++i;
  }
  value.text.erase(value.text.find_last_not_of(' ') + 1);
  return value;
}

bool value_follows(const CardValue& value, ValueRule rule) {
  if (value.kind == ValueKind::number && !is_fits_number(value.text)) return false;
  switch (rule) {
    case ValueRule::any: return true;
    case ValueRule::text: return value.kind == ValueKind::text;
    case ValueRule::real: return value.kind == ValueKind::number;
    case ValueRule::integer: return value.kind == ValueKind::number && is_fits_integer(value.text);
    case ValueRule::date: return value.kind == ValueKind::text && is_fits_date(value.text);
  }
  return false;
}

// levelspan's comment on the values' scale tells how the values of the file it wrote
// were rescaled. A card file made from that file's header brings it along, and over the
// counts times 8 that unpackraw writes it would be untrue.
bool is_levelspan_scale_comment(std::string_view line) {
  const std::string_view format = levelspan_scale_comment;
  return line.starts_with(format.substr(0, format.find('%')));
}

std::string padded_card(std::string_view line) {
  std::string card(line);
  card.resize(fits_card_length, ' ');
  return card;
}

}  // namespace

CardVerdict card_verdict(std::string_view line) {
  const CardForm form = card_form(line);
  if (form == CardForm::not_a_card) return CardVerdict::not_a_card;
  if (form == CardForm::bad_value) {
    return is_structural_keyword(card_keyword(line)) ? CardVerdict::describes_data
                                                     : CardVerdict::bad_value;
  }
  const std::string keyword = card_keyword(line);
  if (is_structural_keyword(keyword) || is_levelspan_scale_comment(line)) {
    return CardVerdict::describes_data;
  }
  if (keyword.empty() || keyword == "COMMENT" || keyword == "HISTORY") return CardVerdict::copied;
  const CardValue value = value_of(line);
  const ValueRule rule = rule_of(keyword);
  if (value.kind == ValueKind::none) {
    return rule == ValueRule::any ? CardVerdict::copied : CardVerdict::bad_value;
  }
  return value_follows(value, rule) ? CardVerdict::copied : CardVerdict::bad_value;
}

CopiedCards cards_to_copy(std::string_view text) {
  CopiedCards copied;
  int number = 0;
  for (size_t from = 0; from < text.size();) {
    const size_t end = std::min(text.find('\n', from), text.size());
    std::string_view line = text.substr(from, end - from);
    from = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(' ') == std::string_view::npos) continue;
    const CardVerdict verdict = card_verdict(line);
    if (verdict == CardVerdict::copied) {
      copied.cards.push_back(padded_card(line));
    } else {
      const std::string keyword = verdict == CardVerdict::not_a_card ? "" : card_keyword(line);
      copied.skipped.push_back({number, verdict, keyword});
    }
  }
  return copied;
}

}  // namespace ccd::tools
