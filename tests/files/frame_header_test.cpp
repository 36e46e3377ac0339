// The card file beside a saved image: the facts as 80-character FITS cards, read back
// into the same facts, and which lines count as cards at all.
#include "files/frame_header.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ccd {

// A frame's facts in a failure message: their card file, with what the cards leave out.
void PrintTo(const FrameFacts& facts, std::ostream* os) {
  *os << "exposed " << facts.exposed << ", cards:\n" << header_cards_text(facts);
}

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string trimmed_right(std::string card) {
  card.erase(card.find_last_not_of(' ') + 1);
  return card;
}

std::string padded_history(const std::string& line) {
  std::string card = "HISTORY " + line;
  card.resize(fits_card_length, ' ');
  return card;
}

FrameFacts cooled_light() {
  FrameFacts facts;
  facts.role = FrameRole::light;
  facts.exposed = true;
  facts.known = all_known(true);
  facts.exposure_hundredths = 3050;
  facts.start_utc_us = 946'684'800'000'000 + 6'357'000;  // 2000-01-01T00:00:06.357
  facts.cooler_on = true;
  facts.cooler_minutes = 12.5;
  facts.antibloom_on = true;
  facts.simulated_board = false;
  facts.history = {"LIGHT 30.50 s read from the chip", "dark (frame 4) subtracted"};
  return facts;
}

TEST(FrameHeader, CardsAreEightyCharactersInFixedFormat) {
  const std::vector<std::string> lines = lines_of(header_cards_text(cooled_light()));
  const std::vector<std::string> expected = {
      "EXPTIME =                30.50 / exposure time in seconds",
      "DATE-OBS= '2000-01-01T00:00:06.357' / UTC start of exposure",
      "IMAGETYP= 'LIGHT   '           / frame type",
      "INSTRUME= 'MORVA 2 '           / camera",
      "BOARD   = 'REAL    '           / camera board that took the frame",
      "COOLER  = 'ON      '           / CCD cooler",
      "COOLTIME=                 12.5 / minutes since the cooler went on",
      "ANTIBLOM= 'ON      '           / antiblooming",
      "HISTORY LIGHT 30.50 s read from the chip",
      "HISTORY dark (frame 4) subtracted",
  };
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].size(), fits_card_length) << i;
    EXPECT_EQ(trimmed_right(lines[i]), expected[i]) << i;
  }
}

TEST(FrameHeader, AnIdleCoolerHasNoMinutes) {
  FrameFacts facts = cooled_light();
  facts.cooler_on = false;
  facts.known = all_known(false);
  const std::string text = header_cards_text(facts);
  EXPECT_EQ(text.find("COOLTIME"), std::string::npos);
  EXPECT_NE(text.find("COOLER  = 'OFF     '"), std::string::npos);
}

// An image loaded without a card file (or with one that names none of the exposure)
// has unknown exposure facts: its card file claims no time, start, type or camera.
TEST(FrameHeader, UnknownExposureFactsAreNotMadeUp) {
  FrameFacts facts;
  facts.exposed = true;
  facts.other_cards = {"OBJECT  = 'M 42'"};
  facts.history = {"loaded from M42.PIC"};
  const std::vector<std::string> lines = lines_of(header_cards_text(facts));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(trimmed_right(lines[0]), "OBJECT  = 'M 42'");
  EXPECT_EQ(lines[1], padded_history("loaded from M42.PIC"));
  EXPECT_EQ(read_header_cards(header_cards_text(facts)).facts.known, KnownFacts{});
}

// The station's own cards read once: a value that does not read as its fact is kept
// as it was written, among the other cards, unless another card of the keyword gave the
// fact; the next save then writes each keyword once.
TEST(FrameHeader, StationCardsWithBadValuesAreKeptButNeverRepeated) {
  const CardFileRead read = read_header_cards(
      "EXPTIME = 30.5\nDATE-OBS= 'last night'\nCOOLTIME= -4.0\nIMAGETYP= 'SKY'\n"
      "EXPTIME = 1E+30\nOBJECT  = 'M 42'\n");
  const FrameFacts& f = read.facts;
  KnownFacts exposure_time_only;
  exposure_time_only.exposure_time = true;
  EXPECT_EQ(f.known, exposure_time_only);
  EXPECT_EQ(f.exposure_hundredths, 3050);
  EXPECT_EQ(f.start_utc_us, 0);
  EXPECT_DOUBLE_EQ(f.cooler_minutes, 0.0);
  EXPECT_EQ(f.role, FrameRole::light);
  std::vector<std::string> kept;
  for (const std::string& card : f.other_cards) kept.push_back(trimmed_right(card));
  EXPECT_EQ(kept, (std::vector<std::string>{"DATE-OBS= 'last night'", "COOLTIME= -4.0",
                                            "IMAGETYP= 'SKY'", "OBJECT  = 'M 42'"}));
  const std::string saved = header_cards_text(f);
  EXPECT_EQ(saved.find("EXPTIME"), saved.rfind("EXPTIME")) << saved;
  EXPECT_EQ(saved.find("DATE-OBS"), saved.rfind("DATE-OBS")) << saved;
}

// A card file gives the facts it has and no others: Save writes back those it gave, and
// a card of a station keyword whose value does not read as the fact as it was written,
// never a default in its place.
struct SavedAgainCase {
  std::string what;
  std::string card_file;
  std::vector<std::string> saved;  // the cards Save writes, without trailing spaces
  friend void PrintTo(const SavedAgainCase& c, std::ostream* os) { *os << c.what; }
};

class SavedAgain : public ::testing::TestWithParam<SavedAgainCase> {};

TEST_P(SavedAgain, WritesOnlyTheFactsItGave) {
  std::vector<std::string> saved;
  for (const std::string& line :
       lines_of(header_cards_text(read_header_cards(GetParam().card_file).facts))) {
    EXPECT_EQ(line.size(), fits_card_length) << line;
    saved.push_back(trimmed_right(line));
  }
  EXPECT_EQ(saved, GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(
    CardFiles, SavedAgain,
    ::testing::Values(
        SavedAgainCase{
            "instrument_alone", "INSTRUME= 'MORVA 2'", {"INSTRUME= 'MORVA 2 '           / camera"}},
        SavedAgainCase{"another_instrument", "INSTRUME= 'ST-7'", {"INSTRUME= 'ST-7'"}},
        SavedAgainCase{"exposure_time_alone",
                       "EXPTIME = 30.5",
                       {"EXPTIME =                30.50 / exposure time in seconds"}},
        SavedAgainCase{"exposure_time_as_text", "EXPTIME = 'abc'", {"EXPTIME = 'abc'"}},
        SavedAgainCase{"exposure_time_logical", "EXPTIME = T / yes", {"EXPTIME = T / yes"}},
        SavedAgainCase{"exposure_time_empty", "EXPTIME =", {"EXPTIME ="}},
        SavedAgainCase{"exposure_time_commentary", "EXPTIME   30 s", {"EXPTIME   30 s"}},
        SavedAgainCase{"unread_then_read",
                       "EXPTIME = 'abc'\nEXPTIME = 2.5",
                       {"EXPTIME =                 2.50 / exposure time in seconds"}},
        SavedAgainCase{"cooler_minutes_alone",
                       "COOLTIME= 12.5",
                       {"COOLTIME=                 12.5 / minutes since the cooler went on"}},
        SavedAgainCase{"cooler_and_antiblooming_words",
                       "COOLER  = 'off'\nANTIBLOM= 'MAYBE'",
                       {"COOLER  = 'OFF     '           / CCD cooler", "ANTIBLOM= 'MAYBE'"}},
        SavedAgainCase{"boards",
                       "BOARD   = 'real'\nBOARD   = 'XYZ'",
                       {"BOARD   = 'REAL    '           / camera board that took the frame"}},
        SavedAgainCase{"unknown_board", "BOARD   = 'XYZ'", {"BOARD   = 'XYZ'"}},
        SavedAgainCase{"date_alone_beside_its_time",
                       "DATE-OBS= '1998-03-21' / date\nTIME-OBS= '21:13:05' / UT start",
                       {"DATE-OBS= '1998-03-21' / date", "TIME-OBS= '21:13:05' / UT start"}},
        SavedAgainCase{"start_and_role",
                       "IMAGETYP= 'dark'\nDATE-OBS= '2000-01-01T00:00:06.357'",
                       {"DATE-OBS= '2000-01-01T00:00:06.357' / UTC start of exposure",
                        "IMAGETYP= 'DARK    '           / frame type"}}),
    [](const auto& info) { return info.param.what; });

// The card file of an exposure is read back into one that saves to the same text.
TEST(FrameHeader, AnExposuresCardFileSavesAgainUnchanged) {
  for (bool cooler_on : {true, false}) {
    FrameFacts facts = cooled_light();
    facts.cooler_on = cooler_on;
    facts.known = all_known(cooler_on);
    facts.other_cards = {"OBJECT  = 'M 42    '"};
    const std::string text = header_cards_text(facts);
    EXPECT_EQ(header_cards_text(read_header_cards(text).facts), text) << cooler_on;
  }
}

TEST(FrameHeader, LongHistoryLinesContinueOnTheNextCard) {
  FrameFacts facts;
  facts.history = {std::string(100, 'h')};
  const std::vector<std::string> lines = lines_of(header_cards_text(facts));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "HISTORY " + std::string(72, 'h'));
  EXPECT_EQ(trimmed_right(lines.back()), "HISTORY " + std::string(28, 'h'));
}

// A history line from a name given on the command line may hold any bytes; its cards
// hold printable ASCII only, so that a FITS reader takes the card file and every card
// reads back, and a line break in a name makes no card of its own.
struct UnprintableHistory {
  std::string line;
  std::string card_text;
  friend void PrintTo(const UnprintableHistory& c, std::ostream* os) { *os << c.card_text; }
};

class HistoryOfAnyBytes : public ::testing::TestWithParam<UnprintableHistory> {};

TEST_P(HistoryOfAnyBytes, IsWrittenAsPrintableCards) {
  FrameFacts facts;
  facts.history = {GetParam().line};
  const std::string text = header_cards_text(facts);
  const std::vector<std::string> lines = lines_of(text);
  ASSERT_EQ(lines.size(), 1u) << text;
  EXPECT_EQ(lines[0], padded_history(GetParam().card_text));
  const CardFileRead read = read_header_cards(text);
  EXPECT_TRUE(read.skipped_lines.empty());
  EXPECT_EQ(read.facts.history, std::vector<std::string>{GetParam().card_text});
  EXPECT_FALSE(read.facts.known.exposure_time);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HistoryOfAnyBytes,
    ::testing::Values(UnprintableHistory{"loaded from observa\xC3\xA7\xC3\xA3o.ccd",
                                         "loaded from observa????o.ccd"},
                      UnprintableHistory{"loaded from n\nEXPTIME =                 99",
                                         "loaded from n?EXPTIME =                 99"},
                      UnprintableHistory{"loaded from a\tb\x7F.ccd", "loaded from a?b?.ccd"}));

// Every fact, compared whole: a fact that cooled_light() sets away from its default and
// that its card does not carry back fails here. Whether the frame holds a picture is
// Load's to say, not the card file's.
TEST(FrameHeader, CardsReadBackIntoTheSameFacts) {
  FrameFacts written = cooled_light();
  std::string kept_card = "OBJECT  = 'M 42    '";
  kept_card.resize(fits_card_length, ' ');
  written.other_cards = {kept_card};
  const CardFileRead read = read_header_cards(header_cards_text(written));
  EXPECT_TRUE(read.skipped_lines.empty());
  FrameFacts expected = written;
  expected.exposed = false;
  EXPECT_EQ(read.facts, expected);
}

TEST(FrameHeader, AStartBefore1970KeepsItsMillisecondsAfterTheSecond) {
  FrameFacts facts = cooled_light();
  facts.start_utc_us = -500'000;
  const std::string text = header_cards_text(facts);
  EXPECT_NE(text.find("DATE-OBS= '1969-12-31T23:59:59.500'"), std::string::npos) << text;
  EXPECT_EQ(read_header_cards(text).facts.start_utc_us, facts.start_utc_us);
}

// DATE-OBS as other software writes it: any number of decimals of the second, each
// worth its place (milliseconds are kept).
struct StartCase {
  const char* value;
  int64_t after_2000_ms;  // from 2000-01-01T00:00:00
  friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.value; }
};

class StartOfExposure : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartOfExposure, ReadsTheFraction) {
  const std::string card = std::string("DATE-OBS= '") + GetParam().value + "'";
  const FrameFacts facts = read_header_cards(card).facts;
  EXPECT_EQ(facts.start_utc_us, (946'684'800'000 + GetParam().after_2000_ms) * 1000);
}

INSTANTIATE_TEST_SUITE_P(Values, StartOfExposure,
                         ::testing::Values(StartCase{"2000-01-01T00:00:06.357", 6357},
                                           StartCase{"2000-01-01T00:00:06.7", 6700},
                                           StartCase{"2000-01-01T00:00:06.5", 6500},
                                           StartCase{"2000-01-01T00:00:06.75", 6750},
                                           StartCase{"2000-01-01T00:00:06.05", 6050},
                                           StartCase{"2000-01-01T00:00:06.123", 6123},
                                           StartCase{"2000-01-01T00:00:06.1239", 6123},
                                           StartCase{"2000-01-01T00:00:06.", 6000},
                                           StartCase{"2000-01-01T00:00:06", 6000},
                                           StartCase{"2000-01-01T23:59:59.9", 86'399'900},
                                           StartCase{"1999-12-31T23:59:59", -1000}));

// A date alone is no start: it does not say the time, and read as its midnight it would
// claim a start at 00:00:00.000. A day or a time of day that does not exist is none
// either: read, it would become another moment (30 February as 1 March), and unpackraw
// would leave the card out; a leap second would become the next day's first second.
// The card is kept as it was written.
class NoStartOfExposure : public ::testing::TestWithParam<const char*> {};

TEST_P(NoStartOfExposure, KeepsTheCardAsItWas) {
  const std::string card = std::string("DATE-OBS= '") + GetParam() + "'";
  const FrameFacts facts = read_header_cards(card).facts;
  EXPECT_FALSE(facts.known.start);
  ASSERT_EQ(facts.other_cards.size(), 1u);
  EXPECT_EQ(trimmed_right(facts.other_cards[0]), card);
}

INSTANTIATE_TEST_SUITE_P(Values, NoStartOfExposure,
                         ::testing::Values("2000-01-02", "1999-12-31", "2000-02-30T00:00:00",
                                           "2001-02-29", "2000-13-01", "2000-01-01T25:00:00",
                                           "2000-01-01T12:60:00", "2000-01-01T12:30:60",
                                           "2000-01-01T00:00:06.357Z", "01/01/00",
                                           "2016-12-31T23:59:60.500"));

// EXPTIME as FITS writes numbers, the exponent after an E or a D.
struct ExposureCase {
  const char* value;
  int32_t hundredths;
  friend void PrintTo(const ExposureCase& c, std::ostream* os) { *os << c.value; }
};

class ExposureTime : public ::testing::TestWithParam<ExposureCase> {};

TEST_P(ExposureTime, ReadsEitherExponent) {
  const std::string card = std::string("EXPTIME = ") + GetParam().value;
  EXPECT_EQ(read_header_cards(card).facts.exposure_hundredths, GetParam().hundredths);
}

INSTANTIATE_TEST_SUITE_P(Values, ExposureTime,
                         ::testing::Values(ExposureCase{"30.5", 3050}, ExposureCase{"1.5E1", 1500},
                                           ExposureCase{"1.2D2", 12000},
                                           ExposureCase{"1.2D+2", 12000},
                                           ExposureCase{"2.5D-1", 25}, ExposureCase{"3D0", 300},
                                           // Below the hundredths as binary numbers.
                                           ExposureCase{"0.29", 29}, ExposureCase{"1.15", 115}));

TEST(FrameHeader, CardFileWithWindowsLineEndsReadsItsFacts) {
  const FrameFacts facts = read_header_cards("EXPTIME = 2.5\r\nIMAGETYP= 'DARK'\r\n").facts;
  EXPECT_EQ(facts.exposure_hundredths, 250);
  EXPECT_EQ(facts.role, FrameRole::dark);
}

TEST(FrameHeader, CoolingMinutesReadADExponent) {
  EXPECT_DOUBLE_EQ(read_header_cards("COOLTIME= 1.25D1").facts.cooler_minutes, 12.5);
}

TEST(FrameHeader, EveryRoleReadsBack) {
  for (FrameRole role : {FrameRole::light, FrameRole::bias, FrameRole::dark, FrameRole::flat}) {
    FrameFacts facts = cooled_light();
    facts.role = role;
    EXPECT_EQ(read_header_cards(header_cards_text(facts)).facts.role, role) << role_name(role);
  }
}

struct CardCase {
  const char* line;
  bool valid;
};

class Cards : public ::testing::TestWithParam<CardCase> {};

TEST_P(Cards, OnlyWellFormedCardsCount) {
  EXPECT_EQ(is_valid_card(GetParam().line), GetParam().valid) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Cards,
    ::testing::Values(CardCase{"OBJECT  = 'M 42'", true}, CardCase{"GAIN    = 1.5E+01 / e-", true},
                      CardCase{"FOCUS   = -12", true}, CardCase{"FLIPPED = T", true},
                      CardCase{"OBSERVER= 'O''Neil' / quote doubled", true},
                      CardCase{"HISTORY anything at all", true}, CardCase{"COMMENT", true},
                      CardCase{"        blank keyword commentary", true},
                      CardCase{"object  = 'M 42'", false}, CardCase{"OBJECT  = M42", false},
                      CardCase{"OBJECT  = 'M 42", false}, CardCase{"OBJECT  = 'M 42' x", false},
                      CardCase{"END", false}, CardCase{"GAIN    = 1.5D3", true},
                      CardCase{"GAIN    = 0x1F", false}, CardCase{"GAIN    = inf", false},
                      CardCase{"GAIN    = nan", false}, CardCase{"GAIN    = 1.5e3", false},
                      CardCase{"TAB\tCARD", false}));

TEST(FrameHeader, ACardHasEightyCharactersAtMost) {
  EXPECT_TRUE(is_valid_card("HISTORY " + std::string(72, 'x')));
  EXPECT_FALSE(is_valid_card("HISTORY " + std::string(73, 'x')));
}

TEST(FrameHeader, BadLinesAreSkippedByNumber) {
  const CardFileRead read =
      read_header_cards("IMAGETYP= 'DARK'\nnot a card\n\nEXPTIME = 2.5\nEND\nHISTORY kept\n");
  EXPECT_EQ(read.skipped_lines, (std::vector<int>{2, 5}));
  EXPECT_EQ(read.facts.role, FrameRole::dark);
  EXPECT_EQ(read.facts.exposure_hundredths, 250);
  EXPECT_EQ(read.facts.history, std::vector<std::string>{"kept"});
}

// A HISTORY card without text (as Save writes an empty line of history, or as another
// program writes a blank one, its spaces kept or trimmed, its line ended by CR LF) reads
// as an empty line of history.
TEST(FrameHeader, ABlankHistoryCardIsAnEmptyLineOfHistory) {
  FrameFacts saved;
  saved.history = {""};
  for (const std::string& text : {std::string("HISTORY\n"), std::string("HISTORY\r\n"),
                                  std::string("HISTORY \n"), header_cards_text(saved)}) {
    const CardFileRead read = read_header_cards(text);
    EXPECT_TRUE(read.skipped_lines.empty()) << text;
    EXPECT_EQ(read.facts.history, std::vector<std::string>{""}) << text;
  }
}

TEST(FrameHeader, StructuralKeywordsAreNeverTakenFromACardFile) {
  for (const char* keyword : {"SIMPLE", "BITPIX", "NAXIS", "NAXIS1", "NAXIS2", "BSCALE", "BZERO",
                              "BLANK", "EXTEND", "CDELT1", "CRVAL2", "END"})
    EXPECT_TRUE(is_structural_keyword(keyword)) << keyword;
  for (const char* keyword : {"EXPTIME", "DATE-OBS", "IMAGETYP", "OBJECT", "HISTORY"})
    EXPECT_FALSE(is_structural_keyword(keyword)) << keyword;
}

}  // namespace
}  // namespace ccd
