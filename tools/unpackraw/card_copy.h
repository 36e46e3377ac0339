#pragma once
// Which cards of an image's card file (NAME.hdr, written by the station's Save:
// files/frame_header.h) unpackraw copies into the FITS header it makes, and why it
// leaves out the others. A copied card never changes what the data are: the keywords of
// the data's layout and scaling, and those of unpackraw's own fixed cards, stay its own.
// A card whose value FITS does not allow for its keyword is left out too, so that the
// file still passes a FITS verifier.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ccd::tools {

// The longest card file copied (about 13,000 cards); a longer one is not copied at all.
inline constexpr size_t card_file_limit_bytes = 1 << 20;

enum class CardVerdict {
  copied,
  not_a_card,      // not a FITS header card (files/frame_header.h is_valid_card), or END
  describes_data,  // a keyword of the data's layout, scaling or axes (is_structural_keyword),
                   // or levelspan's comment on how it rescaled another file's values
  bad_value,       // a value of a kind FITS does not allow for the keyword, or a number not
                   // written as FITS writes numbers
};

// The verdict on one line of a card file that is not blank, without its line end.
CardVerdict card_verdict(std::string_view line);

struct SkippedLine {
  int line = 0;  // from 1
  CardVerdict verdict = CardVerdict::not_a_card;
  std::string keyword;  // for describes_data and bad_value
};

struct CopiedCards {
  std::vector<std::string> cards;  // 80 characters each, in the card file's order
  std::vector<SkippedLine> skipped;
};

// The cards of a card file's text, as read_header_cards reads it: a line ends at '\n'
// (a '\r' before it is dropped), a blank line is no card and is passed over.
CopiedCards cards_to_copy(std::string_view text);

}  // namespace ccd::tools
