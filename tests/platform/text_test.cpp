// Stroked text: the cell metrics the layout is built on, glyphs inside their boxes, and
// drawing over what is there.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/graphics.h"

namespace ccd {
namespace {

struct SizeCase {
  Adapter adapter;
  int size;
  int width, height;  // textwidth and textheight of "W"
  // Characters that draw alike at this size: I and l are the same single stroke in the
  // font, and so are O and 0 at some sizes. The hand-drawn 6 x 6 glyphs are all distinct.
  std::set<std::set<char>> alike;
};

const SizeCase text_sizes[] = {
    {Adapter::ega, 5, 8, 10, {{'I', 'l'}, {'0', 'O'}, {'\'', '`'}}},
    {Adapter::vga, 4, 6, 6, {}},
};

std::string printable_ascii() {
  std::string text;
  for (int code = 33; code <= 126; ++code) text += static_cast<char>(code);
  return text;
}

Graphics with_text(const SizeCase& c) {
  Graphics g(c.adapter);
  g.initgraph(driver_detect, 0, "");
  g.settextjustify(0, 2);
  g.setusercharsize(1, 1, 1, 1);
  g.settextstyle(2, 0, c.size);
  return g;
}

// The bounding box of the pixels that differ from colour 0, or an empty box.
struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};
Ink ink_of(const Graphics& g) {
  Ink k;
  for (int y = 0; y <= g.getmaxy(); ++y) {
    for (int x = 0; x <= g.getmaxx(); ++x) {
      if (g.getpixel(x, y) == 0) continue;
      k.left = std::min(k.left, x);
      k.right = std::max(k.right, x);
      k.top = std::min(k.top, y);
      k.bottom = std::max(k.bottom, y);
      ++k.count;
    }
  }
  return k;
}

class TextSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(TextSizes, MetricsOfW) {
  const auto& c = GetParam();
  Graphics g = with_text(c);
  EXPECT_EQ(g.textwidth("W"), c.width);
  EXPECT_EQ(g.textheight("W"), c.height);
  EXPECT_EQ(g.textwidth("Make exposure"), 13 * c.width);
  EXPECT_EQ(g.textwidth(""), 0);
}

TEST_P(TextSizes, EveryPrintableGlyphStaysInsideItsBox) {
  const auto& c = GetParam();
  Graphics g = with_text(c);
  const int x0 = 40, y0 = 30;
  for (int code = 32; code <= 126; ++code) {
    g.cleardevice();
    g.outtextxy(x0, y0, std::string(1, static_cast<char>(code)));
    Ink k = ink_of(g);
    if (code == ' ') {
      EXPECT_EQ(k.count, 0);
      continue;
    }
    ASSERT_GT(k.count, 0) << "character " << code << " draws nothing";
    EXPECT_GE(k.left, x0) << "character " << code;
    EXPECT_GE(k.top, y0) << "character " << code;
    EXPECT_LT(k.right, x0 + c.width) << "character " << code;
    EXPECT_LT(k.bottom, y0 + c.height) << "character " << code;
  }
}

// Legibility at these sizes: characters that must not be mistaken for one another
// draw differently.
TEST_P(TextSizes, LettersDigitsAndPunctuationAreDistinct) {
  const auto& c = GetParam();
  Graphics g = with_text(c);
  std::map<std::vector<uint8_t>, char> seen;
  for (int code = 33; code <= 126; ++code) {
    g.cleardevice();
    g.outtextxy(0, 0, std::string(1, static_cast<char>(code)));
    std::vector<uint8_t> cell;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) cell.push_back(static_cast<uint8_t>(g.getpixel(x, y)));
    }
    auto [it, fresh] = seen.emplace(cell, static_cast<char>(code));
    if (!fresh) {
      EXPECT_TRUE(c.alike.count({it->second, static_cast<char>(code)}))
          << "'" << it->second << "' and '" << static_cast<char>(code) << "' look the same";
    }
  }
}

TEST_P(TextSizes, CharactersDrawnCellByCellNeverTouch) {
  const auto& c = GetParam();
  Graphics g = with_text(c);
  const int cell_w = c.width + 1, cell_h = c.height + 1;
  const std::string sample = "WM#@&%mw";
  for (size_t i = 0; i < sample.size(); ++i) {
    g.setcolor(static_cast<int>(i % 2 ? 14 : 11));
    g.outtextxy(static_cast<int>(i) * cell_w, cell_h, sample.substr(i, 1));
  }
  // The last column and the last row of every cell stay empty.
  for (size_t i = 0; i < sample.size(); ++i) {
    int gap_x = static_cast<int>(i) * cell_w + c.width;
    for (int y = 0; y < 3 * cell_h; ++y) EXPECT_EQ(g.getpixel(gap_x, y), 0) << i;
  }
  for (int x = 0; x < cell_w * static_cast<int>(sample.size()); ++x) {
    EXPECT_EQ(g.getpixel(x, cell_h - 1), 0);
    EXPECT_EQ(g.getpixel(x, 2 * cell_h - 1), 0);
  }
}

TEST_P(TextSizes, TextDrawsInTheDrawingColourOverWhatIsThere) {
  const auto& c = GetParam();
  Graphics g = with_text(c);
  g.setfillstyle(1, 1);
  const int box[] = {0, 0, 40, 0, 40, 20, 0, 20, 0, 0};
  g.fillpoly(5, box);
  g.setcolor(14);
  g.outtextxy(2, 2, "Ab");
  int text = 0, background = 0;
  for (int y = 0; y <= 20; ++y) {
    for (int x = 0; x <= 40; ++x) {
      int p = g.getpixel(x, y);
      ASSERT_TRUE(p == 14 || p == 1) << x << "," << y;
      (p == 14 ? text : background) += 1;
    }
  }
  EXPECT_GT(text, 0);
  EXPECT_GT(background, 0);
}

std::vector<uint8_t> screen_of(const Graphics& g) {
  return std::vector<uint8_t>(g.pixels(), g.pixels() + g.width() * g.height());
}

// Over a dotted background every character, alone and in a line of text, XORed twice
// leaves the screen as it was.
TEST_P(TextSizes, XorTextDrawnTwiceRestoresTheScreen) {
  const auto& c = GetParam();
  Graphics g = with_text(c);
  for (int y = 0; y < 3 * c.height; y += 2) {
    for (int x = y % 3; x <= g.getmaxx(); x += 3) g.putpixel(x, y, 9);
  }
  const std::vector<uint8_t> before = screen_of(g);
  g.setcolor(6);
  g.setwritemode(write_xor);
  for (char ch : printable_ascii()) {
    const std::string glyph(1, ch);
    g.outtextxy(c.width, c.height, glyph);
    EXPECT_NE(screen_of(g), before) << "'" << ch << "'";
    g.outtextxy(c.width, c.height, glyph);
    EXPECT_EQ(screen_of(g), before) << "'" << ch << "'";
  }
  const std::string text = "Histogram 8% " + printable_ascii().substr(0, 30);
  g.outtextxy(0, 0, text);
  EXPECT_NE(screen_of(g), before);
  g.outtextxy(0, 0, text);
  EXPECT_EQ(screen_of(g), before);
}

TEST_P(TextSizes, MultiCharacterTextAdvancesOneBoxPerCharacter) {
  const auto& c = GetParam();
  Graphics one = with_text(c), many = with_text(c);
  many.outtextxy(10, 10, "AB");
  one.outtextxy(10, 10, "A");
  one.outtextxy(10 + c.width, 10, "B");
  EXPECT_EQ(std::vector<uint8_t>(one.pixels(), one.pixels() + one.width() * one.height()),
            std::vector<uint8_t>(many.pixels(), many.pixels() + many.width() * many.height()));
}

INSTANTIATE_TEST_SUITE_P(SmallStrokedFont, TextSizes, ::testing::ValuesIn(text_sizes));

// The 6 x 6 box of the 256-colour mode: one character drawn alone, with a margin of
// one empty pixel all round.
class SmallGlyph {
 public:
  explicit SmallGlyph(char ch) {
    Graphics g = with_text(text_sizes[1]);
    g.setcolor(15);
    g.outtextxy(1, 1, std::string(1, ch));
    width_ = g.textwidth("W") + 2;
    height_ = g.textheight("W") + 2;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) ink_.push_back(g.getpixel(x, y) != 0);
    }
  }
  bool ink(int x, int y) const { return ink_[static_cast<size_t>(y * width_ + x)]; }

  // Background areas that ink encloses: background regions (joined through edges, not
  // corners) that do not reach the margin.
  int holes() const {
    std::vector<int> region(ink_.size(), -1);
    int regions = 0;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        if (!ink(x, y) && region[index(x, y)] < 0) flood(region, x, y, regions++);
      }
    }
    return regions - 1;  // the margin's region is the outside
  }

  // True when some 2 x 2 square is all ink: strokes that have run together.
  bool has_solid_square() const {
    for (int y = 0; y + 1 < height_; ++y) {
      for (int x = 0; x + 1 < width_; ++x) {
        if (ink(x, y) && ink(x + 1, y) && ink(x, y + 1) && ink(x + 1, y + 1)) return true;
      }
    }
    return false;
  }

 private:
  size_t index(int x, int y) const { return static_cast<size_t>(y * width_ + x); }
  void flood(std::vector<int>& region, int x0, int y0, int id) const {
    std::vector<std::pair<int, int>> todo = {{x0, y0}};
    while (!todo.empty()) {
      auto [x, y] = todo.back();
      todo.pop_back();
      if (x < 0 || y < 0 || x >= width_ || y >= height_) continue;
      if (ink(x, y) || region[index(x, y)] >= 0) continue;
      region[index(x, y)] = id;
      todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
  }

  int width_ = 0, height_ = 0;
  std::vector<bool> ink_;
};

// Enclosed counters keep digits and letters apart at the small size: 8 and B keep both
// their holes, the loops of 0, 6, 9 and the bowls of the letters stay open inside, and
// the glyphs without loops do not close into one.
TEST(SmallText, GlyphsKeepTheirEnclosedHoles) {
  struct HoleCase {
    char ch;
    int holes;
  };
  const HoleCase cases[] = {
      {'8', 2}, {'B', 2}, {'0', 1}, {'6', 1}, {'9', 1}, {'4', 1}, {'#', 1}, {'A', 1},
      {'D', 1}, {'O', 1}, {'P', 1}, {'Q', 1}, {'R', 1}, {'a', 1}, {'b', 1}, {'d', 1},
      {'g', 1}, {'o', 1}, {'p', 1}, {'q', 1}, {'1', 0}, {'2', 0}, {'3', 0}, {'5', 0},
      {'7', 0}, {'C', 0}, {'E', 0}, {'S', 0}, {'Z', 0}, {'z', 0}, {'%', 0}, {'$', 0},
  };
  for (const auto& c : cases) EXPECT_EQ(SmallGlyph(c.ch).holes(), c.holes) << "'" << c.ch << "'";
}

// No glyph fills in: nowhere do four inked pixels make a solid square, except the two
// small rings of % drawn as solid dots and the corner where the bar of e meets its top
// (four rows leave no room between them).
TEST(SmallText, NoGlyphFillsIn) {
  for (char ch : printable_ascii()) {
    if (ch == '%' || ch == 'e') continue;
    EXPECT_FALSE(SmallGlyph(ch).has_solid_square()) << "'" << ch << "'";
  }
}

// Sizes the station does not use, and user sizes, still keep every glyph in its box.
TEST(Text, EverySizeKeepsItsGlyphsInsideTheirBoxes) {
  struct StyleCase {
    int size, multx, divx, multy, divy;
  };
  const StyleCase styles[] = {{1, 1, 1, 1, 1},  {2, 1, 1, 1, 1},  {3, 1, 1, 1, 1},
                              {6, 1, 1, 1, 1},  {8, 1, 1, 1, 1},  {10, 1, 1, 1, 1},
                              {14, 1, 1, 1, 1}, {0, 1, 1, 1, 1},  {0, 3, 1, 2, 1},
                              {0, 1, 9, 1, 9},  {0, 5, 0, 5, -2}, {0, 100, 1, 100, 1}};
  Graphics g(Adapter::ega);
  g.initgraph(driver_detect, 0, "");
  g.settextjustify(0, 2);
  for (const auto& st : styles) {
    g.setusercharsize(st.multx, st.divx, st.multy, st.divy);
    g.settextstyle(2, 0, st.size);
    int w = g.textwidth("W"), h = g.textheight("W");
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    for (int code = 33; code <= 126; ++code) {
      g.cleardevice();
      g.outtextxy(100, 100, std::string(1, static_cast<char>(code)));
      Ink k = ink_of(g);
      ASSERT_GT(k.count, 0) << st.size << " " << code;
      ASSERT_GE(k.left, 100) << st.size << " " << code;
      ASSERT_GE(k.top, 100) << st.size << " " << code;
      ASSERT_LT(k.right, 100 + w) << st.size << " " << code;
      ASSERT_LT(k.bottom, 100 + h) << st.size << " " << code;
    }
  }
}

TEST(Text, BytesOutsidePrintableAsciiDrawNothingButTakeTheirPlace) {
  Graphics g = with_text(text_sizes[0]);
  g.outtextxy(0, 0, std::string("\x01\x7f\xe9\n", 4));
  EXPECT_EQ(ink_of(g).count, 0);
  EXPECT_EQ(g.textwidth(std::string("\x01\xe9", 2)), 16);
}

TEST(Text, TextOffTheScreenIsClipped) {
  Graphics g = with_text(text_sizes[1]);
  g.outtextxy(-3, -2, "WW");
  g.outtextxy(g.getmaxx() - 3, g.getmaxy() - 2, "WW");
  g.outtextxy(1 << 30, -(1 << 30), "W");
  EXPECT_GT(ink_of(g).count, 0);
}

}  // namespace
}  // namespace ccd
