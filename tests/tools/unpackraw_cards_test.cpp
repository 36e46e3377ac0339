// unpackraw with the card file beside its input (IN.hdr): which lines are copied, where
// they go in the header, what the console says of the others, and that with no card
// file (or one that cannot be copied) the output is the plain one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/frame_header.h"
#include "support/nonregular_files.h"
#include "support/scratch_directory.h"
#include "tools/fits_builder.h"
#include "tools/packed_files.h"
#include "tools/tool_run.h"
#include "tools/unpackraw/card_copy.h"
#include "tools/unpackraw/unpackraw.h"

namespace ccd::tools {
namespace {

using ccd::testing::card;
using ccd::testing::packed_file_of;
using ccd::testing::read_bytes;
using ccd::testing::read_text;
using ccd::testing::run_tool;
using ccd::testing::ScratchDirectory;
using ccd::testing::unpacked_fits_of;
using ccd::testing::write_bytes;
using ccd::testing::write_text;

const std::string fixtures = std::string(CCD_SOURCE_DIR) + "/tests/fixtures/";

// The 80-character cards of a header, so that a difference shows card by card.
std::vector<std::string> cards_of(const std::vector<uint8_t>& bytes, size_t header_bytes) {
  std::vector<std::string> cards;
  for (size_t at = 0; at < header_bytes; at += fits_card_bytes) {
    cards.emplace_back(bytes.begin() + at, bytes.begin() + at + fits_card_bytes);
  }
  return cards;
}

struct VerdictCase {
  const char* line;
  CardVerdict verdict;
  friend void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.line; }
};

class CardVerdicts : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(CardVerdicts, SayWhichLinesAreCopied) {
  EXPECT_EQ(card_verdict(GetParam().line), GetParam().verdict);
}

INSTANTIATE_TEST_SUITE_P(
    Copied, CardVerdicts,
    ::testing::Values(
        VerdictCase{"EXPTIME =                 1.00 / exposure time in seconds",
                    CardVerdict::copied},
        VerdictCase{"DATE-OBS= '2000-01-01T00:00:02.337' / UTC start", CardVerdict::copied},
        VerdictCase{"DATE-OBS= '2000-02-29'", CardVerdict::copied},
        VerdictCase{"DATE-OBS= '2016-12-31T23:59:60'", CardVerdict::copied},
        VerdictCase{"DATE    = '31/12/99'", CardVerdict::copied},
        VerdictCase{"OBJECT  = 'M 42'", CardVerdict::copied},
        VerdictCase{"OBSERVER= 'O''Neil' / quote doubled", CardVerdict::copied},
        VerdictCase{"INSTRUME= ''", CardVerdict::copied},
        VerdictCase{"GAIN    = 1.5E+01 / e-", CardVerdict::copied},
        VerdictCase{"FOCUS   = -12", CardVerdict::copied},
        VerdictCase{"SCALE   = 1.0D3", CardVerdict::copied},
        VerdictCase{"FLIPPED = T", CardVerdict::copied},
        VerdictCase{"EQUINOX = 2000.0", CardVerdict::copied},
        VerdictCase{"EXTVER  = 2", CardVerdict::copied},
        VerdictCase{"UNKNOWN =", CardVerdict::copied},
        VerdictCase{"PCNAME  = 'not a matrix'", CardVerdict::copied},
        VerdictCase{"PSCALE  = 0.5 / plate scale, no parameter number", CardVerdict::copied},
        VerdictCase{"TCROTA1 = 1.0", CardVerdict::copied},
        VerdictCase{"HISTORY dark (frame 4) subtracted", CardVerdict::copied},
        VerdictCase{"COMMENT anything at all", CardVerdict::copied},
        VerdictCase{"        blank keyword commentary", CardVerdict::copied}));

INSTANTIATE_TEST_SUITE_P(NotACard, CardVerdicts,
                         ::testing::Values(VerdictCase{"not a card", CardVerdict::not_a_card},
                                           VerdictCase{"END", CardVerdict::not_a_card},
                                           VerdictCase{"object  = 'M 42'", CardVerdict::not_a_card},
                                           VerdictCase{"OBJECT  = M42", CardVerdict::not_a_card},
                                           VerdictCase{"OBJECT  = 'M 42", CardVerdict::not_a_card},
                                           VerdictCase{"TAB\tCARD", CardVerdict::not_a_card}));

INSTANTIATE_TEST_SUITE_P(
    DescribesData, CardVerdicts,
    ::testing::Values(VerdictCase{"SIMPLE  =                    T", CardVerdict::describes_data},
                      VerdictCase{"BITPIX  =                    8", CardVerdict::describes_data},
                      VerdictCase{"NAXIS3  =                    1", CardVerdict::describes_data},
                      VerdictCase{"BZERO   =                32768", CardVerdict::describes_data},
                      VerdictCase{"BSCALE  =                  2.0", CardVerdict::describes_data},
                      VerdictCase{"BLANK   =                   -1", CardVerdict::describes_data},
                      VerdictCase{"DATAMAX =                 4095", CardVerdict::describes_data},
                      VerdictCase{"CDELT1  =                  2.0", CardVerdict::describes_data},
                      VerdictCase{"CRVAL2  =                  5.0", CardVerdict::describes_data},
                      VerdictCase{"CTYPE1  = 'RA---TAN'", CardVerdict::describes_data},
                      VerdictCase{"CRPIX2A =                  1.0", CardVerdict::describes_data},
                      VerdictCase{"PC1_2   =                  0.5", CardVerdict::describes_data},
                      VerdictCase{"CD2_1   =                  0.5", CardVerdict::describes_data},
                      VerdictCase{"WCSAXES =                    2", CardVerdict::describes_data},
                      VerdictCase{"TFORM1  = 'I'", CardVerdict::describes_data},
                      VerdictCase{"TFORM1AB= 'I'", CardVerdict::describes_data},
                      VerdictCase{"PTYPE1  = 'UU'", CardVerdict::describes_data},
                      VerdictCase{"PSCAL1  =                  2.0", CardVerdict::describes_data},
                      VerdictCase{"PZERO12 =                  1.0", CardVerdict::describes_data},
                      VerdictCase{"PTYPE1X = 'UU'", CardVerdict::describes_data},
                      VerdictCase{"TCTYP1  = 'RA---TAN'", CardVerdict::describes_data},
                      VerdictCase{"TCUNI1  = 'deg'", CardVerdict::describes_data},
                      VerdictCase{"TCRPX2  =                  1.0", CardVerdict::describes_data},
                      VerdictCase{"TCRVL1  =                  1.0", CardVerdict::describes_data},
                      VerdictCase{"TCRVL1AB=                  1.0", CardVerdict::describes_data},
                      VerdictCase{"TCDLT999=                  1.0", CardVerdict::describes_data},
                      VerdictCase{"TCROT1  =                  1.0", CardVerdict::describes_data},
                      VerdictCase{"CHECKSUM= 'abcdefghijklmnop'", CardVerdict::describes_data},
                      VerdictCase{"COMMENT levelspan rescaled counts times 8, 0 to 32760, onto 1 "
                                  "to 32767.",
                                  CardVerdict::describes_data}));

INSTANTIATE_TEST_SUITE_P(
    BadValue, CardVerdicts,
    ::testing::Values(VerdictCase{"COUNT   = 0x10", CardVerdict::bad_value},
                      VerdictCase{"GAIN    = inf", CardVerdict::bad_value},
                      VerdictCase{"GAIN    = nan", CardVerdict::bad_value},
                      VerdictCase{"GAIN    = 1e5", CardVerdict::bad_value},
                      VerdictCase{"OBJECT  = 42", CardVerdict::bad_value},
                      VerdictCase{"TELESCOP= T", CardVerdict::bad_value},
                      VerdictCase{"INSTRUME=", CardVerdict::bad_value},
                      VerdictCase{"EQUINOX = 'J2000'", CardVerdict::bad_value},
                      VerdictCase{"EXTVER  = 1.5", CardVerdict::bad_value},
                      VerdictCase{"DATE    = 5", CardVerdict::bad_value},
                      VerdictCase{"DATE-OBS= 'yesterday'", CardVerdict::bad_value},
                      VerdictCase{"DATE-OBS= ' 2000-01-01'", CardVerdict::bad_value},
                      VerdictCase{"DATE-OBS= '2000-13-01'", CardVerdict::bad_value},
                      VerdictCase{"DATE-OBS= '1900-02-29'", CardVerdict::bad_value},
                      VerdictCase{"DATE-OBS= '2000-01-01T24:00:00'", CardVerdict::bad_value},
                      VerdictCase{"DATE-OBS= '2016-12-31T12:30:60'", CardVerdict::bad_value},
                      VerdictCase{"DATE-OBS= '2000-01-01T00:00'", CardVerdict::bad_value},
                      VerdictCase{"DATE-OBS= '2000-01-01T00:00:00Z'", CardVerdict::bad_value},
                      VerdictCase{"DATE-END= '31/02/99'", CardVerdict::bad_value}));

TEST(CardsToCopy, KeepTheirOrderAndNameTheSkippedLinesByNumber) {
  const CopiedCards copied = cards_to_copy(
      "OBJECT  = 'M 42'\r\nBITPIX  = 8\n\n   \nnot a card\nHISTORY kept\nGAIN    = nan");
  EXPECT_EQ(copied.cards,
            (std::vector<std::string>{card("OBJECT  = 'M 42'"), card("HISTORY kept")}));
  ASSERT_EQ(copied.skipped.size(), 3u);
  EXPECT_EQ(copied.skipped[0].line, 2);
  EXPECT_EQ(copied.skipped[0].verdict, CardVerdict::describes_data);
  EXPECT_EQ(copied.skipped[0].keyword, "BITPIX");
  EXPECT_EQ(copied.skipped[1].line, 5);
  EXPECT_EQ(copied.skipped[1].verdict, CardVerdict::not_a_card);
  EXPECT_EQ(copied.skipped[2].line, 7);
  EXPECT_EQ(copied.skipped[2].verdict, CardVerdict::bad_value);
  EXPECT_EQ(copied.skipped[2].keyword, "GAIN");
}

TEST(CardsToCopy, OfTheStationsOwnCardFileAreAllItsLines) {
  FrameFacts facts;
  facts.exposed = true;
  facts.known = all_known(true);
  facts.exposure_hundredths = 3050;
  facts.start_utc_us = 946'684'800'000'000 + 6'357'000;
  facts.cooler_on = true;
  facts.cooler_minutes = 12.5;
  facts.other_cards = {"OBJECT  = 'M 42'"};
  facts.history = {"LIGHT 30.50 s read from the chip", std::string(100, 'h')};
  const std::string text = header_cards_text(facts);
  const CopiedCards copied = cards_to_copy(text);
  EXPECT_TRUE(copied.skipped.empty());
  std::string rejoined;
  for (const std::string& c : copied.cards) rejoined += c + "\n";
  EXPECT_EQ(rejoined, text);
}

// Header records by number of copied cards: the fixed cards but END, the scale comment,
// the cards and END fill 36 cards to a record.
struct RecordCase {
  size_t copied_cards;
  size_t header_bytes;
};

class HeaderRecords : public ::testing::TestWithParam<RecordCase> {};

TEST_P(HeaderRecords, HoldTheCardsThenEndThenSpaces) {
  std::vector<std::string> copied;
  for (size_t i = 0; i < GetParam().copied_cards; ++i) {
    copied.push_back(card("HISTORY step " + std::to_string(i)));
  }
  const auto packed = packed_file_of({0x0123, 0x0ABC, 4095, 17});
  MemorySink sink;
  ASSERT_EQ(unpack_to_fits(packed, copied, sink), UnpackStatus::converted);
  const size_t header_bytes = GetParam().header_bytes;
  ASSERT_EQ(sink.bytes.size(), header_bytes + unpacked_fits_bytes - fits_record_bytes);
  const auto plain = unpacked_fits_of(packed);
  const auto cards = cards_of(sink.bytes, header_bytes);
  const auto fixed = cards_of(plain, 10 * fits_card_bytes);
  EXPECT_EQ(std::vector<std::string>(cards.begin(), cards.begin() + 10), fixed);
  EXPECT_EQ(cards[10], card(unpackraw_scale_comment));
  EXPECT_EQ(std::vector<std::string>(cards.begin() + 11, cards.begin() + 11 + copied.size()),
            copied);
  EXPECT_EQ(cards[11 + copied.size()], card("END"));
  for (size_t i = 12 + copied.size(); i < cards.size(); ++i) EXPECT_EQ(cards[i], card("")) << i;
  EXPECT_TRUE(std::equal(plain.begin() + fits_record_bytes, plain.end(),
                         sink.bytes.begin() + header_bytes));
}

INSTANTIATE_TEST_SUITE_P(Counts, HeaderRecords,
                         ::testing::Values(RecordCase{0, 2880}, RecordCase{24, 2880},
                                           RecordCase{25, 5760}, RecordCase{60, 5760},
                                           RecordCase{61, 8640}));

class UnpackrawCardFile : public ::testing::Test {
 protected:
  UnpackrawCardFile() { write_bytes(in(), packed_); }
  std::string in() const { return dir_ / "in.ccd"; }
  std::string card_file() const { return dir_ / "in.ccd.hdr"; }
  std::string out() const { return dir_ / "out.fits"; }
  ccd::testing::ToolRun run() { return run_tool(run_unpackraw, {in(), out()}); }
  std::vector<uint8_t> plain() const { return unpacked_fits_of(packed_); }

  ScratchDirectory dir_;
  std::vector<uint8_t> packed_ = packed_file_of({100, 200, 4095, 0});
};

// The fixture is a card file as the station writes it, with an OBJECT typed in, two
// cards that describe the data, a line that is no card, a blank line and a TELESCOP
// that is a number; the golden file is the header unpackraw makes of it:
//   cp tests/fixtures/unpackraw_cards.hdr in.ccd.hdr && unpackraw in.ccd out.fits &&
//   head -c 5760 out.fits >tests/fixtures/unpackraw_cards_header.golden
TEST_F(UnpackrawCardFile, IsCopiedAfterTheFixedCardsAndItsBadLinesNamed) {
  write_text(card_file(), read_text(fixtures + "unpackraw_cards.hdr"));
  const auto result = run();
  EXPECT_EQ(result.status, exit_converted);
  const std::string& name = card_file();
  EXPECT_EQ(result.printed, "Aviso: linha 10 de " + name + " ignorada: BZERO descreve os dados\n" +
                                "Aviso: linha 11 de " + name + " ignorada: nao e cartao FITS\n" +
                                "Aviso: linha 13 de " + name +
                                " ignorada: CTYPE1 descreve os dados\n" + "Aviso: linha 14 de " +
                                name + " ignorada: valor de TELESCOP fora das regras FITS\n");
  const std::string golden_text = read_text(fixtures + "unpackraw_cards_header.golden");
  const std::vector<uint8_t> golden(golden_text.begin(), golden_text.end());
  ASSERT_EQ(golden.size(), 2 * fits_record_bytes);
  const auto fits = read_bytes(out());
  ASSERT_EQ(fits.size(), golden.size() + unpacked_fits_bytes - fits_record_bytes);
  EXPECT_EQ(cards_of(fits, golden.size()), cards_of(golden, golden.size()));
  const auto plain = this->plain();
  EXPECT_TRUE(std::equal(plain.begin() + fits_record_bytes, plain.end(), fits.begin() + 5760));
}

// A file of no cards at all (another file taken for a card file, say) is not named line
// by line: twenty lines, then how many more.
TEST_F(UnpackrawCardFile, NamesTwentyBadLinesThenCountsTheRest) {
  std::string text = "OBJECT  = 'M 42'\n";
  for (int i = 0; i < 25; ++i) text += "no card\n";
  write_text(card_file(), text);
  const auto result = run();
  EXPECT_EQ(result.status, exit_converted);
  std::string expected;
  for (int line = 2; line <= 21; ++line) {
    expected += "Aviso: linha " + std::to_string(line) + " de " + card_file() +
                " ignorada: nao e cartao FITS\n";
  }
  expected += "Aviso: mais 5 linhas de " + card_file() + " ignoradas\n";
  EXPECT_EQ(result.printed, expected);
  EXPECT_EQ(cards_of(read_bytes(out()), 12 * fits_card_bytes).back(), card("OBJECT  = 'M 42'"));
}

TEST_F(UnpackrawCardFile, ThatIsEmptyAddsTheScaleCommentOnly) {
  write_text(card_file(), "");
  const auto result = run();
  EXPECT_EQ(result.status, exit_converted);
  EXPECT_EQ(result.printed, "");
  const auto fits = read_bytes(out());
  ASSERT_EQ(fits.size(), unpacked_fits_bytes);
  EXPECT_EQ(cards_of(fits, 12 * fits_card_bytes).back(), card("END"));
  EXPECT_EQ(cards_of(fits, 11 * fits_card_bytes).back(), card(unpackraw_scale_comment));
}

TEST_F(UnpackrawCardFile, ThatIsAbsentLeavesThePlainOutput) {
  write_text(dir_ / "other.ccd.hdr", "OBJECT  = 'M 42'\n");
  write_text(dir_ / "in.hdr", "OBJECT  = 'M 42'\n");
  const auto result = run();
  EXPECT_EQ(result.status, exit_converted);
  EXPECT_EQ(result.printed, "");
  EXPECT_EQ(read_bytes(out()), plain());
}

enum class Unusable { directory, named_pipe, too_long, unreadable, failing_read };

struct UnusableCase {
  const char* what;
  Unusable kind;
  const char* warning_end;  // what the warning says after the card file's name
};

class UnusableCardFile : public UnpackrawCardFile,
                         public ::testing::WithParamInterface<UnusableCase> {
 protected:
  // Makes the card file; false where this process cannot make it unusable (root reads
  // any file).
  bool make(Unusable kind) {
    switch (kind) {
      case Unusable::directory: return std::filesystem::create_directory(card_file());
      case Unusable::named_pipe: return ccd::testing::make_named_pipe(card_file());
      case Unusable::too_long:
        write_text(card_file(), std::string(card_file_limit_bytes + 1, '\n'));
        return true;
      case Unusable::unreadable:
        write_text(card_file(), "OBJECT  = 'M 42'\n");
        return ::chmod(card_file().c_str(), 0) == 0 && ::access(card_file().c_str(), R_OK) != 0;
      case Unusable::failing_read:
        // A regular file that opens and then fails its first read (EIO), as a file on
        // a failing disk does.
        std::filesystem::create_symlink("/proc/self/mem", card_file());
        return true;
    }
    return false;
  }
};

TEST_P(UnusableCardFile, IsNamedAndTheOutputIsThePlainOne) {
  if (!make(GetParam().kind)) GTEST_SKIP() << "this process reads files without permission";
  ccd::testing::Deadline deadline(20);
  const auto result = run();
  EXPECT_EQ(result.status, exit_converted);
  EXPECT_EQ(result.printed, "Aviso: " + card_file() + GetParam().warning_end);
  EXPECT_EQ(read_bytes(out()), plain());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnusableCardFile,
    ::testing::Values(UnusableCase{"directory", Unusable::directory,
                                   " nao e arquivo comum: cartoes nao copiados\n"},
                      UnusableCase{"named_pipe", Unusable::named_pipe,
                                   " nao e arquivo comum: cartoes nao copiados\n"},
                      UnusableCase{"too_long", Unusable::too_long,
                                   " passa de 1048576 bytes: cartoes nao copiados\n"},
                      UnusableCase{"unreadable", Unusable::unreadable,
                                   " nao pode ser lido: cartoes nao copiados\n"},
                      UnusableCase{"failing_read", Unusable::failing_read,
                                   " nao pode ser lido: cartoes nao copiados\n"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(UnpackrawCardFile, IsNeverTheOutput) {
  write_text(card_file(), "OBJECT  = 'M 42'\n");
  const auto result = run_tool(run_unpackraw, {in(), card_file()});
  EXPECT_EQ(result.status, exit_failed);
  EXPECT_EQ(result.printed, unpackraw_text::output_is_card_file);
  EXPECT_EQ(read_text(card_file()), "OBJECT  = 'M 42'\n");
}

}  // namespace
}  // namespace ccd::tools
