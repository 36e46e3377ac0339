#include "tools/unpackraw/unpackraw.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/packed_image.h"
#include "support/file_size_limit.h"
#include "support/scratch_directory.h"
#include "tools/packed_files.h"
#include "tools/tool_run.h"

namespace ccd::tools {
namespace {

using ccd::testing::packed_file_of;
using ccd::testing::read_bytes;
using ccd::testing::read_text;
using ccd::testing::run_tool;
using ccd::testing::ScratchDirectory;
using ccd::testing::unpacked_fits_of;
using ccd::testing::write_bytes;

TEST(Unpackraw, ZeroFileGivesZeroData) {
  const auto fits = unpacked_fits_of(std::vector<uint8_t>(packed_image_bytes, 0));
  ASSERT_EQ(fits.size(), unpacked_fits_bytes);
  for (size_t i = fits_record_bytes; i < fits.size(); ++i) ASSERT_EQ(fits[i], 0) << i;
}

// The header record unpackraw writes, kept in a golden file exactly as it is written:
// 36 cards of 80 characters and no line ends (eleven cards up to END, then blank ones).
// A change to the header changes the file on purpose, made from the program's output:
//   unpackraw in.ccd out.fits && head -c 2880 out.fits >tests/fixtures/unpackraw_header.golden
const std::string golden_header_path =
    std::string(CCD_SOURCE_DIR) + "/tests/fixtures/unpackraw_header.golden";

// The 80-character cards of a header record, so that a difference shows card by card.
std::vector<std::string> cards_of(const std::string& record) {
  std::vector<std::string> cards;
  for (size_t at = 0; at < record.size(); at += fits_card_bytes) {
    cards.push_back(record.substr(at, fits_card_bytes));
  }
  return cards;
}

TEST(Unpackraw, HeaderIsElevenCardsThenSpaces) {
  const auto fits = unpacked_fits_of(std::vector<uint8_t>(packed_image_bytes, 0));
  const std::string header(fits.begin(), fits.begin() + fits_record_bytes);
  const std::string golden = read_text(golden_header_path);
  ASSERT_EQ(golden.size(), fits_record_bytes) << golden_header_path;
  EXPECT_EQ(cards_of(header), cards_of(golden));
  EXPECT_EQ(fits[2879], ' ');
}

struct PairCase {
  uint16_t a, b;
  std::array<uint8_t, 4> data;
  friend void PrintTo(const PairCase& c, std::ostream* os) { *os << c.a << " and " << c.b; }
};

class UnpackedPairs : public ::testing::TestWithParam<PairCase> {};

TEST_P(UnpackedPairs, AreValuesTimesEightBigEndian) {
  const PairCase& c = GetParam();
  const auto fits = unpacked_fits_of(packed_file_of({c.a, c.b}));
  for (size_t i = fits_record_bytes; i < fits.size(); i += 4) {
    ASSERT_EQ(fits[i], c.data[0]) << i;
    ASSERT_EQ(fits[i + 1], c.data[1]) << i;
    ASSERT_EQ(fits[i + 2], c.data[2]) << i;
    ASSERT_EQ(fits[i + 3], c.data[3]) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Values, UnpackedPairs,
                         ::testing::Values(PairCase{0x0123, 0x0ABC, {0x09, 0x18, 0x55, 0xE0}},
                                           PairCase{4095, 17, {0x7F, 0xF8, 0x00, 0x88}},
                                           PairCase{0, 1, {0x00, 0x00, 0x00, 0x08}}));

TEST(Unpackraw, PackedBytesOfTheSpecialPair) {
  std::vector<uint8_t> packed(packed_image_bytes, 0);
  packed[0] = 0x23;
  packed[1] = 0xA1;
  packed[2] = 0xBC;
  const auto fits = unpacked_fits_of(packed);
  EXPECT_EQ((std::vector<uint8_t>(fits.begin() + 2880, fits.begin() + 2884)),
            (std::vector<uint8_t>{0x09, 0x18, 0x55, 0xE0}));
}

TEST(Unpackraw, LongerInputUsesTheFirstImageOnly) {
  auto packed = packed_file_of({1, 2});
  const auto plain = unpacked_fits_of(packed);
  packed.resize(packed.size() + 1000, 0xEE);
  EXPECT_EQ(unpacked_fits_of(packed), plain);
}

TEST(Unpackraw, ShortInputWritesNothing) {
  MemorySink sink;
  EXPECT_EQ(unpack_to_fits(std::vector<uint8_t>(packed_image_bytes - 1, 0), sink),
            UnpackStatus::input_too_short);
  EXPECT_TRUE(sink.bytes.empty());
}

class UnpackrawProgram : public ::testing::Test {
 protected:
  ccd::testing::ToolRun run(const std::vector<std::string>& arguments) {
    return run_tool(run_unpackraw, arguments);
  }
  ScratchDirectory dir_;
};

TEST_F(UnpackrawProgram, ConvertsAFileSilently) {
  write_bytes(dir_ / "in.ccd", packed_file_of({100, 200}));
  const auto result = run({dir_ / "in.ccd", dir_ / "out.fits"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.printed, "");
  EXPECT_EQ(read_bytes(dir_ / "out.fits"), unpacked_fits_of(packed_file_of({100, 200})));
  EXPECT_EQ(dir_.names(), (std::vector<std::string>{"in.ccd", "out.fits"}));
}

TEST_F(UnpackrawProgram, ReplacesAnExistingOutput) {
  write_bytes(dir_ / "in.ccd", packed_file_of({1, 2}));
  write_bytes(dir_ / "out.fits", {1, 2, 3});
  EXPECT_EQ(run({dir_ / "in.ccd", dir_ / "out.fits"}).status, 0);
  EXPECT_EQ(read_bytes(dir_ / "out.fits").size(), unpacked_fits_bytes);
}

// The opening of a FITS file: its first two cards (80 characters each), then spaces.
std::vector<uint8_t> fits_file_bytes(size_t size = unpacked_fits_bytes) {
  std::string cards = "SIMPLE  =                    T";
  cards.resize(80, ' ');
  cards += "BITPIX  =                   16";
  std::vector<uint8_t> bytes(size, ' ');
  std::copy(cards.begin(), cards.end(), bytes.begin());
  return bytes;
}

// Any bytes are a packed image: one whose first pixels spell the first FITS keyword is
// still converted.
TEST_F(UnpackrawProgram, APackedImageOpeningLikeFitsIsConverted) {
  std::vector<uint8_t> packed = fits_file_bytes(packed_image_bytes);
  std::fill(packed.begin() + 80, packed.end(), 0);
  write_bytes(dir_ / "in.ccd", packed);
  EXPECT_EQ(run({dir_ / "in.ccd", dir_ / "out.fits"}).status, 0);
  EXPECT_EQ(read_bytes(dir_ / "out.fits").size(), unpacked_fits_bytes);
}

TEST_F(UnpackrawProgram, WrongArgumentCountsPrintTheUsage) {
  write_bytes(dir_ / "in.ccd", packed_file_of({1, 2}));
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, {dir_ / "in.ccd"}, {dir_ / "in.ccd", dir_ / "o", dir_ / "p"}}) {
    const auto result = run(arguments);
    EXPECT_EQ(result.status, exit_usage);
    EXPECT_EQ(result.printed, "\n\n Somente dois argumentos de entrada \n\n");
  }
  EXPECT_EQ(dir_.names(), std::vector<std::string>{"in.ccd"});
}

struct BadRun {
  std::string what;
  std::vector<uint8_t> input;  // empty with no_input: no input file at all
  bool no_input;
  std::string output;  // relative to the scratch directory
  const char* message;
  friend void PrintTo(const BadRun& c, std::ostream* os) { *os << c.what; }
};

class UnpackrawFailures : public UnpackrawProgram, public ::testing::WithParamInterface<BadRun> {};

TEST_P(UnpackrawFailures, ChangeNoFile) {
  const BadRun& c = GetParam();
  if (!c.no_input) write_bytes(dir_ / "in.ccd", c.input);
  write_bytes(dir_ / "old.fits", {9, 9});
  const auto names_before = dir_.names();
  const auto result = run({dir_ / "in.ccd", dir_ / c.output});
  EXPECT_EQ(result.status, exit_failed);
  EXPECT_EQ(result.printed, c.message);
  EXPECT_EQ(dir_.names(), names_before);
  EXPECT_EQ(read_bytes(dir_ / "old.fits"), (std::vector<uint8_t>{9, 9}));
  if (!c.no_input) {
    EXPECT_EQ(read_bytes(dir_ / "in.ccd"), c.input);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnpackrawFailures,
    ::testing::Values(
        BadRun{"missing", {}, true, "out.fits", unpackraw_text::no_input},
        BadRun{"empty", {}, false, "old.fits", unpackraw_text::input_too_short},
        BadRun{"short", std::vector<uint8_t>(packed_image_bytes - 1, 7), false, "old.fits",
               unpackraw_text::input_too_short},
        BadRun{"fits_input", fits_file_bytes(), false, "old.fits", unpackraw_text::input_is_fits},
        BadRun{"same_name", packed_file_of({1, 2}), false, "in.ccd", unpackraw_text::same_file},
        BadRun{"same_by_dot", packed_file_of({1, 2}), false, "./in.ccd", unpackraw_text::same_file},
        BadRun{"no_directory", packed_file_of({1, 2}), false, "none/out.fits",
               unpackraw_text::cannot_write},
        BadRun{"output_is_directory", packed_file_of({1, 2}), false, ".",
               unpackraw_text::cannot_write}),
    [](const auto& info) { return info.param.what; });

TEST_F(UnpackrawProgram, SameFileUnderAnotherNameIsRefused) {
  write_bytes(dir_ / "in.ccd", packed_file_of({1, 2}));
  std::filesystem::create_hard_link(dir_ / "in.ccd", dir_ / "hard.fits");
  std::filesystem::create_symlink(dir_ / "in.ccd", dir_ / "soft.fits");
  for (const char* name : {"hard.fits", "soft.fits"}) {
    const auto result = run({dir_ / "in.ccd", dir_ / name});
    EXPECT_EQ(result.status, exit_failed) << name;
    EXPECT_EQ(result.printed, unpackraw_text::same_file);
  }
  EXPECT_EQ(read_bytes(dir_ / "in.ccd"), packed_file_of({1, 2}));
}

TEST_F(UnpackrawProgram, FailedWriteLeavesNoOutput) {
  write_bytes(dir_ / "in.ccd", packed_file_of({1, 2}));
  write_bytes(dir_ / "out.fits", {5});
  ccd::testing::ToolRun result;
  {
    ccd::testing::FileSizeLimit limit(60000);
    result = run({dir_ / "in.ccd", dir_ / "out.fits"});
  }
  EXPECT_EQ(result.status, exit_failed);
  EXPECT_EQ(result.printed, unpackraw_text::cannot_write);
  EXPECT_EQ(read_bytes(dir_ / "out.fits"), std::vector<uint8_t>{5});
  EXPECT_EQ(dir_.names(), (std::vector<std::string>{"in.ccd", "out.fits"}));
}

}  // namespace
}  // namespace ccd::tools
