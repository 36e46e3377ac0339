#include "tools/levelspan/levelspan.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "files/packed_image.h"
#include "support/file_size_limit.h"
#include "support/scratch_directory.h"
#include "tools/fits_builder.h"
#include "tools/packed_files.h"
#include "tools/tool_run.h"
#include "tools/unpackraw/unpackraw.h"

namespace ccd::tools {
namespace {

using ccd::testing::card;
using ccd::testing::fits_file;
using ccd::testing::image_cards;
using ccd::testing::integer_card;
using ccd::testing::packed_file_of;
using ccd::testing::read_bytes;
using ccd::testing::run_tool;
using ccd::testing::ScratchDirectory;
using ccd::testing::unpacked_fits_of;
using ccd::testing::value_at;
using ccd::testing::write_bytes;

std::vector<uint16_t> ramp(uint16_t first, uint16_t last) {
  std::vector<uint16_t> values;
  for (uint32_t v = first; v <= last; ++v) values.push_back(static_cast<uint16_t>(v));
  return values;
}

struct Rescaled {
  LevelSpan levels;
  std::vector<uint8_t> bytes;
  std::vector<uint64_t> progress;
};

Rescaled rescale(const std::vector<uint8_t>& file) {
  Rescaled out;
  out.levels = measure_levels(file);
  EXPECT_EQ(out.levels.status, FitsStatus::ok);
  MemorySink sink;
  EXPECT_EQ(
      write_rescaled(file, out.levels, sink, [&](uint64_t kb) { out.progress.push_back(kb); }),
      RescaleStatus::written);
  out.bytes = sink.bytes;
  return out;
}

// The FITS file unpackraw makes of a packed file holding these values (cycled).
std::vector<uint8_t> unpacked_fits(const std::vector<uint16_t>& values) {
  return unpacked_fits_of(packed_file_of(values));
}

TEST(Levelspan, AlfaOfTwoMapsTheEndsAndTheMiddle) {
  const auto values = ramp(100, 16483);  // 16,384 values: 128 x 128
  const auto out = rescale(fits_file(image_cards(128, 128), values));
  EXPECT_EQ(out.levels.minimo, 100);
  EXPECT_EQ(out.levels.maximo, 16483);
  EXPECT_EQ(value_at(out.bytes, 2880, 0), 1);                // 100
  EXPECT_EQ(value_at(out.bytes, 2880, 16483 - 100), 32767);  // 16483
  EXPECT_EQ(value_at(out.bytes, 2880, 8291 - 100), 16383);   // 8291
}

TEST(Levelspan, AlfaOfOneAddsOne) {
  const auto values = ramp(0, 32766);
  const auto out = rescale(fits_file(image_cards(32767, 1), values));
  for (size_t i = 0; i < values.size(); ++i) ASSERT_EQ(value_at(out.bytes, 2880, i), values[i] + 1);
}

TEST(Levelspan, UnpackrawFileKeepsItsHeaderAndSize) {
  const auto in = unpacked_fits({0, 4095, 17, 2000});
  const auto out = rescale(in);
  EXPECT_EQ(out.levels.image.data_offset, 2880u);
  EXPECT_EQ(out.levels.minimo, 0);
  EXPECT_EQ(out.levels.maximo, 32760);
  ASSERT_EQ(out.bytes.size(), unpacked_fits_bytes);
  EXPECT_TRUE(std::equal(in.begin(), in.begin() + 2880, out.bytes.begin()));
  EXPECT_EQ(value_at(out.bytes, 2880, 0), 1);
  EXPECT_EQ(value_at(out.bytes, 2880, 1), 32767);
}

// 1024 x 8 = 0x2000: the first data byte is a space, which must not move the data start.
TEST(Levelspan, FirstDataByteOfSpaceKeepsTheDataStart) {
  const auto out = rescale(unpacked_fits({1024, 0, 4095}));
  EXPECT_EQ(out.levels.image.data_offset, 2880u);
  EXPECT_EQ(value_at(out.bytes, 2880, 1), 1);
  EXPECT_EQ(value_at(out.bytes, 2880, 2), 32767);
}

TEST(Levelspan, ProgressAfterEachGroupEndsAt64) {
  const auto out = rescale(unpacked_fits({0, 100}));
  ASSERT_EQ(out.progress.size(), 192u);
  EXPECT_EQ(out.progress.front(), (2880u + 330u) >> 10);
  EXPECT_EQ(out.progress.back(), 64u);
}

TEST(Levelspan, ValuesAreSigned16Bit) {
  const auto out = rescale(fits_file(image_cards(3, 1), {0xFFFF, 0x0000, 0x0001}));
  EXPECT_EQ(out.levels.minimo, -1);
  EXPECT_EQ(out.levels.maximo, 1);
  EXPECT_EQ(value_at(out.bytes, 2880, 0), 1);
  EXPECT_EQ(value_at(out.bytes, 2880, 1), 16384);
  EXPECT_EQ(value_at(out.bytes, 2880, 2), 32767);
}

// How the values are read and written back by the BZERO and BSCALE cards before END:
// signed as stored, or unsigned (BZERO = 32768), as a FITS reader then sees them.
struct ScalingCase {
  std::string what;
  std::vector<std::string> cards;  // the whole header, END included
  std::vector<uint16_t> stored;    // a 3 x 1 image
  int32_t minimo;
  int32_t maximo;
  int32_t reader_zero;            // the BZERO a reader applies to the output
  std::vector<int32_t> rescaled;  // the output's values as a reader sees them
  friend void PrintTo(const ScalingCase& c, std::ostream* os) { *os << c.what; }
};

// The five cards, these, then END.
std::vector<std::string> header_of(const std::vector<std::string>& extra) {
  std::vector<std::string> cards = image_cards(3, 1);
  cards.insert(cards.end(), extra.begin(), extra.end());
  cards.push_back("END");
  return cards;
}

// The five cards, END, then these in the rest of the header record.
std::vector<std::string> after_end(const std::vector<std::string>& extra) {
  std::vector<std::string> cards = header_of({});
  cards.insert(cards.end(), extra.begin(), extra.end());
  return cards;
}

std::vector<std::string> comments_then(const std::string& card) {
  std::vector<std::string> cards;
  for (int i = 0; i < 40; ++i) cards.push_back("COMMENT   card " + std::to_string(i));
  cards.push_back(card);
  return cards;
}

const std::vector<uint16_t> signed_stored = {0xFFFF, 0x0000, 0x0001};  // -1, 0, 1
// 0, 1000 and 65535 as FITS stores unsigned values: the top bit flipped.
const std::vector<uint16_t> unsigned_stored = {0x8000, 0x83E8, 0x7FFF};
const std::vector<int32_t> signed_rescaled = {1, 16384, 32767};
// alfa = 32766 / 65535: 1000 gives 500.98, truncated.
const std::vector<int32_t> unsigned_rescaled = {1, 500, 32767};

const std::vector<ScalingCase> scaling_cases = {
    {"no_scaling_cards", header_of({}), signed_stored, -1, 1, 0, signed_rescaled},
    {"bscale_as_unpackraw_writes", header_of({"BSCALE  =        1.000000E+000"}), signed_stored, -1,
     1, 0, signed_rescaled},
    {"bzero_zero", header_of({"BZERO   =                    0", "BSCALE  =                  1.0"}),
     signed_stored, -1, 1, 0, signed_rescaled},
    {"bzero_after_end_is_no_card", after_end({"BZERO   =                32768"}), signed_stored, -1,
     1, 0, signed_rescaled},
    {"unsigned", header_of({"BZERO   =                32768", "BSCALE  =                    1"}),
     unsigned_stored, 0, 65535, 32768, unsigned_rescaled},
    {"unsigned_without_bscale",
     header_of({"BSCALE  =      1.0E0", "BZERO   =      3.2768D4 / u16"}), unsigned_stored, 0,
     65535, 32768, unsigned_rescaled},
    {"unsigned_in_the_second_record", header_of(comments_then("BZERO   =              32768.0")),
     unsigned_stored, 0, 65535, 32768, unsigned_rescaled},
};

class LevelspanScaling : public ::testing::TestWithParam<ScalingCase> {};

TEST_P(LevelspanScaling, ReadsAndStoresTheValuesAsTheHeaderSays) {
  const ScalingCase& c = GetParam();
  const auto in = fits_file(c.cards, c.stored, false);
  const auto out = rescale(in);
  EXPECT_EQ(out.levels.minimo, c.minimo);
  EXPECT_EQ(out.levels.maximo, c.maximo);
  const size_t start = out.levels.image.data_offset;
  ASSERT_EQ(out.bytes.size(), in.size());
  EXPECT_TRUE(std::equal(in.begin(), in.begin() + start, out.bytes.begin()));
  for (size_t i = 0; i < c.rescaled.size(); ++i) {
    const int32_t seen = static_cast<int16_t>(value_at(out.bytes, start, i)) + c.reader_zero;
    EXPECT_EQ(seen, c.rescaled[i]) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Headers, LevelspanScaling, ::testing::ValuesIn(scaling_cases),
                         [](const auto& info) { return info.param.what; });

TEST(Levelspan, DataStartAfterALongerHeader) {
  std::vector<std::string> cards = image_cards(2, 2);
  for (int i = 0; i < 40; ++i) cards.push_back("COMMENT   card " + std::to_string(i));
  const auto file = fits_file(cards, {10, 20, 30, 40});
  const auto out = rescale(file);
  EXPECT_EQ(out.levels.image.data_offset, 5760u);
  EXPECT_EQ(out.bytes.size(), 8640u);  // data padded to the record
  EXPECT_EQ(value_at(out.bytes, 5760, 3), 32767);
}

// The cards that speak of the values, rewritten in their places when the values
// change, and BLANK, whose pixels stay undefined and count for no level.
struct RewriteCase {
  std::string what;
  std::vector<std::string> extra;    // after the five cards, before END
  std::vector<uint16_t> stored;      // a 3 x 1 image
  std::vector<std::string> written;  // the extra cards as levelspan writes them
  std::vector<uint16_t> rescaled;    // the words it stores
  friend void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.what; }
};

const std::string blank_card = "BLANK   =               -32768";
const std::string unsigned_zero_card = "BZERO   =                32768";

const std::vector<RewriteCase> rewrite_cases = {
    {"range",
     {"DATAMIN =                   -1 / low", "DATAMAX =                    1 / high"},
     signed_stored,
     {"DATAMIN =                    1 / smallest value after levelspan",
      "DATAMAX =                32767 / largest value after levelspan"},
     {1, 16384, 32767}},
    {"checksums",
     {"CHECKSUM= 'hcHjjc9ghcEghc9g'   / HDU checksum", "DATASUM = '1234'"},
     signed_stored,
     {"COMMENT levelspan took out CHECKSUM: the values it summed changed.",
      "COMMENT levelspan took out DATASUM: the values it summed changed."},
     {1, 16384, 32767}},
    {"signed_blank", {blank_card}, {0x8000, 0x0000, 0x0002}, {blank_card}, {0x8000, 1, 32767}},
    {"unsigned_blank",
     {unsigned_zero_card, blank_card},
     {0x8000, 0x83E8, 0x7FFF},
     {unsigned_zero_card, blank_card},
     {0x8000, 0x8001, 0xFFFF}},
    // An integer no 16-bit word can equal marks no pixel: the values are rescaled as
    // without it, and the card stays.
    {"blank_beyond_16_bits",
     {"BLANK   =                99999"},
     signed_stored,
     {"BLANK   =                99999"},
     {1, 16384, 32767}},
    {"unsigned_blank_written_as_a_value",
     {unsigned_zero_card, "BLANK   =                65535"},
     {0x8000, 0x83E8, 0x7FFF},
     {unsigned_zero_card, "BLANK   =                65535"},
     {0x8001, 0x81F4, 0xFFFF}},
    {"blank_range",
     {blank_card, "DATAMIN =                    0", "DATAMAX =                    2"},
     {0x8000, 0x0000, 0x0002},
     {blank_card, "DATAMIN =                    1 / smallest value after levelspan",
      "DATAMAX =                32767 / largest value after levelspan"},
     {0x8000, 1, 32767}},
};

class LevelspanRewrite : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(LevelspanRewrite, SaysWhatTheRescaledValuesAre) {
  const RewriteCase& c = GetParam();
  const auto in = fits_file(header_of(c.extra), c.stored, false);
  const auto out = rescale(in);
  ASSERT_EQ(out.bytes.size(), in.size());
  ASSERT_EQ(out.levels.image.data_offset, 2880u);
  for (size_t i = 0; i < c.written.size(); ++i) {
    const std::string written(out.bytes.begin() + 80 * (5 + i), out.bytes.begin() + 80 * (6 + i));
    EXPECT_EQ(written, card(c.written[i])) << i;
  }
  EXPECT_EQ(std::string(out.bytes.begin() + 80 * (5 + c.written.size()),
                        out.bytes.begin() + 80 * (6 + c.written.size())),
            card("END"));
  for (size_t i = 0; i < c.rescaled.size(); ++i) {
    EXPECT_EQ(value_at(out.bytes, 2880, i), c.rescaled[i]) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Headers, LevelspanRewrite, ::testing::ValuesIn(rewrite_cases),
                         [](const auto& info) { return info.param.what; });

struct BadFits {
  std::string what;
  std::vector<uint8_t> file;
  FitsStatus status;
  const char* message;
  friend void PrintTo(const BadFits& c, std::ostream* os) { *os << c.what; }
};

std::vector<uint8_t> truncated(std::vector<uint8_t> file, size_t size) {
  file.resize(size);
  return file;
}

std::vector<uint8_t> with_card(size_t index, const std::string& card, long naxis1 = 2,
                               long naxis2 = 2) {
  auto cards = image_cards(naxis1, naxis2);
  cards[index] = card;
  return fits_file(cards, {1, 2, 3, 4});
}

// A 2 x 2 image with these cards after the five.
std::vector<uint8_t> with_scaling(const std::vector<std::string>& extra) {
  auto cards = image_cards(2, 2);
  cards.insert(cards.end(), extra.begin(), extra.end());
  return fits_file(cards, {1, 2, 3, 4});
}

const std::vector<BadFits> bad_fits = {
    {"empty", {}, FitsStatus::not_image, levelspan_text::not_image},
    {"four_cards", truncated(fits_file(image_cards(2, 2), {1, 2, 3, 4}), 399),
     FitsStatus::not_image, levelspan_text::not_image},
    {"simple_false", with_card(0, "SIMPLE  =                    F"), FitsStatus::not_image,
     levelspan_text::not_image},
    {"bitpix_8", with_card(1, integer_card("BITPIX", 8)), FitsStatus::not_image,
     levelspan_text::not_image},
    {"bitpix_minus_16", with_card(1, integer_card("BITPIX", -16)), FitsStatus::not_image,
     levelspan_text::not_image},
    {"naxis_3", with_card(2, integer_card("NAXIS", 3)), FitsStatus::not_image,
     levelspan_text::not_image},
    {"naxis1_not_fourth", with_card(3, integer_card("NAXIS2", 2)), FitsStatus::not_image,
     levelspan_text::not_image},
    {"naxis2_text", with_card(4, "NAXIS2  = 'abc'"), FitsStatus::not_image,
     levelspan_text::not_image},
    {"naxis1_negative", fits_file(image_cards(-2, 2), {1, 2, 3, 4}), FitsStatus::bad_axes,
     levelspan_text::bad_axes},
    {"naxis2_zero", fits_file(image_cards(2, 0), {}), FitsStatus::bad_axes,
     levelspan_text::bad_axes},
    {"naxis1_absurd", fits_file(image_cards(40000, 1), {1, 2}), FitsStatus::bad_axes,
     levelspan_text::bad_axes},
    {"naxis_huge", fits_file(image_cards(999999999, 999999999), {1, 2}), FitsStatus::bad_axes,
     levelspan_text::bad_axes},
    {"no_end", fits_file(image_cards(2, 2), {1, 2, 3, 4}, false), FitsStatus::no_end,
     levelspan_text::no_end},
    {"short_data", fits_file(image_cards(100, 100), {1, 2, 3}), FitsStatus::short_data,
     levelspan_text::short_data},
    {"header_only", truncated(fits_file(image_cards(2, 2), {1, 2, 3, 4}), 2880),
     FitsStatus::short_data, levelspan_text::short_data},
    {"flat", fits_file(image_cards(2, 2), {7, 7, 7, 7}), FitsStatus::flat_image,
     levelspan_text::flat_image},
    {"bzero_100", with_scaling({"BZERO   =                  100"}), FitsStatus::unsupported_scaling,
     levelspan_text::unsupported_scaling},
    {"bzero_minus_32768", with_scaling({"BZERO   =               -32768"}),
     FitsStatus::unsupported_scaling, levelspan_text::unsupported_scaling},
    {"bscale_2", with_scaling({"BSCALE  =                  2.0"}), FitsStatus::unsupported_scaling,
     levelspan_text::unsupported_scaling},
    {"unsigned_bscale_half",
     with_scaling({"BZERO   =                32768", "BSCALE  =                  0.5"}),
     FitsStatus::unsupported_scaling, levelspan_text::unsupported_scaling},
    {"bzero_text", with_scaling({"BZERO   = '32768'"}), FitsStatus::unsupported_scaling,
     levelspan_text::unsupported_scaling},
    {"bzero_empty", with_scaling({"BZERO   ="}), FitsStatus::unsupported_scaling,
     levelspan_text::unsupported_scaling},
    {"bzero_twice_differing",
     with_scaling({"BZERO   =                32768", "BZERO   =                    0"}),
     FitsStatus::unsupported_scaling, levelspan_text::unsupported_scaling},
    {"bzero_late_in_a_long_header", with_scaling(comments_then("BZERO   =                 1024")),
     FitsStatus::unsupported_scaling, levelspan_text::unsupported_scaling},
    {"blank_text", with_scaling({"BLANK   = 'none'"}), FitsStatus::unsupported_scaling,
     levelspan_text::unsupported_scaling},
    {"blank_a_rescaled_value", with_scaling({"BLANK   =                  100"}),
     FitsStatus::blank_in_range, levelspan_text::blank_in_range},
    {"blank_the_smallest_rescaled_value", with_scaling({"BLANK   =                    1"}),
     FitsStatus::blank_in_range, levelspan_text::blank_in_range},
    {"unsigned_blank_the_smallest_rescaled_value",
     with_scaling({"BZERO   =                32768", "BLANK   =               -32767"}),
     FitsStatus::blank_in_range, levelspan_text::blank_in_range},
    {"unsigned_blank_a_rescaled_value",
     with_scaling({"BZERO   =                32768", "BLANK   =                   -1"}),
     FitsStatus::blank_in_range, levelspan_text::blank_in_range},
    {"only_blank_pixels",
     fits_file(header_of({"BLANK   =               -32768"}), {0x8000, 0x8000, 0x8000}, false),
     FitsStatus::flat_image, levelspan_text::flat_image},
};

class LevelspanBadInput : public ::testing::TestWithParam<BadFits> {
 protected:
  ScratchDirectory dir_;
};

TEST_P(LevelspanBadInput, IsReportedAndWritesNothing) {
  const BadFits& c = GetParam();
  EXPECT_EQ(measure_levels(c.file).status, c.status);
  write_bytes(dir_ / "in.fits", c.file);
  write_bytes(dir_ / "old.fits", {4, 2});
  for (const char* output : {"new.fits", "old.fits"}) {
    const auto run = run_tool(run_levelspan, {dir_ / "in.fits", dir_ / output});
    EXPECT_EQ(run.status, exit_failed);
    EXPECT_NE(run.printed.find(c.message), std::string::npos) << run.printed;
  }
  EXPECT_EQ(dir_.names(), (std::vector<std::string>{"in.fits", "old.fits"}));
  EXPECT_EQ(read_bytes(dir_ / "old.fits"), (std::vector<uint8_t>{4, 2}));
  EXPECT_EQ(read_bytes(dir_ / "in.fits"), c.file);
}

INSTANTIATE_TEST_SUITE_P(Files, LevelspanBadInput, ::testing::ValuesIn(bad_fits),
                         [](const auto& info) { return info.param.what; });

class LevelspanProgram : public ::testing::Test {
 protected:
  ScratchDirectory dir_;
};

TEST_F(LevelspanProgram, PrintsTheLevelsAndWritesTheOutput) {
  const auto in = unpacked_fits({0, 4095, 100});
  write_bytes(dir_ / "in.fits", in);
  const auto run = run_tool(run_levelspan, {dir_ / "in.fits", dir_ / "out.fits"});
  EXPECT_EQ(run.status, exit_converted);
  EXPECT_EQ(run.printed, "Max=32760  Min=0\nTransformando " + (dir_ / "in.fits") + " ...\n");
  EXPECT_EQ(read_bytes(dir_ / "out.fits"), rescale(in).bytes);
}

// A file unpackraw made with a card file beside its input: the copied cards (two header
// records of them here) come through unchanged, and the data are rescaled. The comment
// that the values are counts times 8 would then be untrue: in its place, the header says
// how the counts were rescaled.
TEST_F(LevelspanProgram, KeepsTheCardsUnpackrawCopiedAndSaysHowItRescaled) {
  write_bytes(dir_ / "in.ccd", packed_file_of({0, 4095, 17, 2000}));
  std::string cards = "OBJECT  = 'M 42'\nEXPTIME = 30.5\nDATE-OBS= '2000-01-01T00:00:06.357'\n";
  for (int i = 0; i < 30; ++i) cards += "HISTORY step " + std::to_string(i) + "\n";
  ccd::testing::write_text(dir_ / "in.ccd.hdr", cards);
  ASSERT_EQ(run_tool(run_unpackraw, {dir_ / "in.ccd", dir_ / "in.fits"}).status, exit_converted);
  const auto in = read_bytes(dir_ / "in.fits");
  const auto run = run_tool(run_levelspan, {dir_ / "in.fits", dir_ / "out.fits"});
  EXPECT_EQ(run.status, exit_converted);
  const auto out = read_bytes(dir_ / "out.fits");
  ASSERT_EQ(out.size(), in.size());
  const size_t comment_at = 10 * fits_card_bytes;
  ASSERT_EQ(std::string(in.begin() + comment_at, in.begin() + comment_at + fits_card_bytes),
            card(unpackraw_scale_comment));
  EXPECT_EQ(std::string(out.begin() + comment_at, out.begin() + comment_at + fits_card_bytes),
            card("COMMENT levelspan rescaled counts times 8, 0 to 32760, onto 1 to 32767."));
  EXPECT_TRUE(std::equal(in.begin(), in.begin() + comment_at, out.begin()));
  EXPECT_TRUE(std::equal(in.begin() + comment_at + fits_card_bytes, in.begin() + 5760,
                         out.begin() + comment_at + fits_card_bytes));
  EXPECT_EQ(value_at(out, 5760, 0), 1);
  EXPECT_EQ(value_at(out, 5760, 1), 32767);
}

// The cards of an unpackraw file's first header block after its ten fixed ones, up to END.
std::vector<std::string> copied_cards(const std::vector<uint8_t>& file) {
  std::vector<std::string> cards;
  for (size_t at = 10 * fits_card_bytes; at < 2880; at += fits_card_bytes) {
    std::string line(file.begin() + at, file.begin() + at + fits_card_bytes);
    if (line.rfind("END ", 0) == 0) break;
    cards.push_back(std::move(line));
  }
  return cards;
}

// A card file made from the header of a FITS file that unpackraw wrote brings that
// file's comment on the values' scale with it, and unpackraw copies it after its own:
// no copy of it is left to say that the rescaled values are counts times 8.
TEST_F(LevelspanProgram, RewritesEveryCopyOfUnpackrawsComment) {
  write_bytes(dir_ / "in.ccd", packed_file_of({0, 4095, 17, 2000}));
  ccd::testing::write_text(dir_ / "in.ccd.hdr",
                           std::string(unpackraw_scale_comment) + "\nOBJECT  = 'M 42'\n");
  ASSERT_EQ(run_tool(run_unpackraw, {dir_ / "in.ccd", dir_ / "in.fits"}).status, exit_converted);
  ASSERT_EQ(run_tool(run_levelspan, {dir_ / "in.fits", dir_ / "out.fits"}).status, exit_converted);
  const auto out = read_bytes(dir_ / "out.fits");
  const std::string rescaled =
      card("COMMENT levelspan rescaled counts times 8, 0 to 32760, onto 1 to 32767.");
  std::vector<std::string> comments;
  for (const std::string& line : copied_cards(out)) {
    if (line.rfind("COMMENT", 0) == 0) comments.push_back(line);
  }
  EXPECT_EQ(comments, (std::vector<std::string>{rescaled, rescaled}));
}

// The other way round: a card file made from the header of a file levelspan wrote brings
// its comment on how those values were rescaled, which over unpackraw's counts times 8
// would be untrue. unpackraw leaves it out and says so.
TEST_F(LevelspanProgram, ItsCommentIsNotCopiedBackByUnpackraw) {
  write_bytes(dir_ / "in.ccd", packed_file_of({0, 4095, 17, 2000}));
  ccd::testing::write_text(dir_ / "in.ccd.hdr", "OBJECT  = 'M 42'\n");
  ASSERT_EQ(run_tool(run_unpackraw, {dir_ / "in.ccd", dir_ / "in.fits"}).status, exit_converted);
  ASSERT_EQ(run_tool(run_levelspan, {dir_ / "in.fits", dir_ / "rescaled.fits"}).status,
            exit_converted);
  const auto rescaled = read_bytes(dir_ / "rescaled.fits");
  std::string cards;  // a card file of them, one a line
  for (const std::string& line : copied_cards(rescaled)) cards += line + "\n";
  ccd::testing::write_text(dir_ / "in.ccd.hdr", cards);
  const auto run = run_tool(run_unpackraw, {dir_ / "in.ccd", dir_ / "again.fits"});
  ASSERT_EQ(run.status, exit_converted);
  EXPECT_EQ(run.printed, "Aviso: linha 1 de " + (dir_ / "in.ccd.hdr") +
                             " ignorada: COMMENT descreve os dados\n");
  EXPECT_EQ(copied_cards(read_bytes(dir_ / "again.fits")),
            (std::vector<std::string>{card(unpackraw_scale_comment), card("OBJECT  = 'M 42'")}));
}

// Unsigned values as camera software writes them: the levels printed are the values, and
// the header stays as it was.
TEST_F(LevelspanProgram, PrintsTheUnsignedLevels) {
  const auto in = fits_file(header_of({"BZERO   =                32768"}), unsigned_stored, false);
  write_bytes(dir_ / "in.fits", in);
  const auto run = run_tool(run_levelspan, {dir_ / "in.fits", dir_ / "out.fits"});
  EXPECT_EQ(run.status, exit_converted);
  EXPECT_EQ(run.printed, "Max=65535  Min=0\nTransformando " + (dir_ / "in.fits") + " ...\n");
  EXPECT_EQ(read_bytes(dir_ / "out.fits"), rescale(in).bytes);
}

TEST_F(LevelspanProgram, ProgressGoesToATerminalOnly) {
  write_bytes(dir_ / "in.fits", unpacked_fits({0, 4095}));
  const auto run = run_tool(run_levelspan, {dir_ / "in.fits", dir_ / "out.fits"}, true);
  EXPECT_EQ(run.status, exit_converted);
  EXPECT_NE(run.printed.find("\x1b[25;60H            \x1b[25;60HDim= 64kb"), std::string::npos);
  EXPECT_NE(run.printed.find("Dim=  3kb"), std::string::npos);
}

TEST_F(LevelspanProgram, FlatImagePrintsTheLevelsThenRefuses) {
  write_bytes(dir_ / "in.fits", fits_file(image_cards(2, 2), {7, 7, 7, 7}));
  const auto run = run_tool(run_levelspan, {dir_ / "in.fits", dir_ / "out.fits"});
  EXPECT_EQ(run.printed, std::string("Max=7  Min=7\n") + levelspan_text::flat_image);
}

TEST_F(LevelspanProgram, UsageAndSameNames) {
  write_bytes(dir_ / "a", unpacked_fits({0, 1}));
  const auto usage = run_tool(run_levelspan, {dir_ / "a"});
  EXPECT_EQ(usage.status, exit_usage);
  EXPECT_EQ(usage.printed, "\n\nLinha de Comando:- levelspan arquivo.inp arquivo.out \n\n");
  std::filesystem::create_hard_link(dir_ / "a", dir_ / "hard");
  for (const std::string& output : {dir_ / "a", dir_ / "./a", dir_ / "hard"}) {
    const auto run = run_tool(run_levelspan, {dir_ / "a", output});
    EXPECT_EQ(run.status, exit_failed);
    EXPECT_EQ(run.printed, "\n\n O nome dos arquivos devem ser diferentes \n\n");
  }
  // The same names are refused before the input is even looked at.
  EXPECT_EQ(run_tool(run_levelspan, {"missing", "missing"}).printed,
            "\n\n O nome dos arquivos devem ser diferentes \n\n");
  EXPECT_EQ(read_bytes(dir_ / "a"), unpacked_fits({0, 1}));
  EXPECT_EQ(dir_.names(), (std::vector<std::string>{"a", "hard"}));
}

TEST_F(LevelspanProgram, MissingInputAndUnwritableOutput) {
  const auto missing = run_tool(run_levelspan, {dir_ / "none", dir_ / "out"});
  EXPECT_EQ(missing.status, exit_failed);
  EXPECT_EQ(missing.printed, levelspan_text::no_input);
  write_bytes(dir_ / "in.fits", unpacked_fits({0, 1}));
  const auto nowhere = run_tool(run_levelspan, {dir_ / "in.fits", dir_ / "no/out"});
  EXPECT_EQ(nowhere.status, exit_failed);
  EXPECT_NE(nowhere.printed.find(levelspan_text::cannot_write), std::string::npos);
  write_bytes(dir_ / "out", {1});
  ccd::testing::ToolRun full;
  {
    ccd::testing::FileSizeLimit limit(50000);
    full = run_tool(run_levelspan, {dir_ / "in.fits", dir_ / "out"});
  }
  EXPECT_EQ(full.status, exit_failed);
  EXPECT_NE(full.printed.find(levelspan_text::cannot_write), std::string::npos);
  EXPECT_EQ(read_bytes(dir_ / "out"), std::vector<uint8_t>{1});
  EXPECT_EQ(dir_.names(), (std::vector<std::string>{"in.fits", "out"}));
}

}  // namespace
}  // namespace ccd::tools
