// Build-time font generator: reads the Hershey simplex Roman font (.jhf) and two
// decompressed PSF console fonts and writes them as C++ tables (see font_data.h).
//
//   fontgen OUTPUT.cpp FONT.jhf CONSOLE_8x14.psf CONSOLE_8x8.psf

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int first_char = 32;
constexpr int last_char = 126;
constexpr int char_count = last_char - first_char + 1;
constexpr int pen_up = -128;

struct Point {
  int x = 0, y = 0;
};

struct Glyph {
  int left = 0, right = 0;
  std::vector<Point> points;  // pen_up entries separate strokes
};

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A JHF record: 5 columns of glyph number, 3 of vertex count, then one pair of
// characters per vertex (the first pair being the left and right bounds), each
// coordinate offset by 'R'; " R" lifts the pen. Long records continue on further lines.
std::optional<Glyph> parse_jhf_record(const std::string& record) {
  if (record.size() < 8) return std::nullopt;
  int count = std::atoi(record.substr(5, 3).c_str());
  if (count < 1 || record.size() < 8 + 2 * static_cast<size_t>(count)) return std::nullopt;
  Glyph glyph;
  glyph.left = record[8] - 'R';
  glyph.right = record[9] - 'R';
  for (int i = 1; i < count; ++i) {
    char cx = record[8 + 2 * i], cy = record[9 + 2 * i];
    if (cx == ' ' && cy == 'R') {
      glyph.points.push_back({pen_up, pen_up});
    } else {
      glyph.points.push_back({cx - 'R', cy - 'R'});
    }
  }
  return glyph;
}

std::optional<std::vector<Glyph>> parse_jhf(const std::string& text) {
  std::vector<Glyph> glyphs;
  std::istringstream lines(text);
  std::string line, record;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (record.empty() && line.find_first_not_of(' ') == std::string::npos) continue;
    record += line;
    if (record.size() < 8) return std::nullopt;
    size_t count = static_cast<size_t>(std::atoi(record.substr(5, 3).c_str()));
    if (record.size() < 8 + 2 * count) continue;
    auto glyph = parse_jhf_record(record);
    if (!glyph) return std::nullopt;
    glyphs.push_back(*glyph);
    record.clear();
  }
  if (glyphs.size() < static_cast<size_t>(char_count)) return std::nullopt;
  glyphs.resize(char_count);  // the file's records are the characters 32, 33, ...
  return glyphs;
}

struct BitmapFont {
  int height = 0;
  std::vector<std::vector<uint8_t>> glyphs;  // [char - 32][row]
};

uint32_t le32(const std::string& d, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(d[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(d[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(d[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(d[at + 3])) << 24;
}

// Decodes one UTF-8 sequence at d[at]; returns the code point and advances at.
uint32_t utf8_next(const std::string& d, size_t& at, size_t end) {
  uint8_t lead = static_cast<uint8_t>(d[at++]);
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  uint32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int i = 0; i < extra && at < end; ++i) cp = (cp << 6) | (d[at++] & 0x3F);
  return cp;
}

// Maps code points to glyph numbers from a PSF unicode table.
struct PsfLayout {
  size_t glyph_offset = 0, glyph_bytes = 0, glyph_total = 0;
  int height = 0, width = 0;
  std::map<uint32_t, size_t> glyph_of;
};

std::optional<PsfLayout> psf1_layout(const std::string& d) {
  PsfLayout l;
  uint8_t mode = static_cast<uint8_t>(d[2]);
  l.glyph_total = (mode & 0x01) ? 512 : 256;
  l.height = static_cast<uint8_t>(d[3]);
  l.width = 8;
  l.glyph_bytes = static_cast<size_t>(l.height);
  l.glyph_offset = 4;
  size_t at = l.glyph_offset + l.glyph_total * l.glyph_bytes;
  if (at > d.size()) return std::nullopt;
  if (!(mode & 0x06)) return l;
  for (size_t glyph = 0; glyph < l.glyph_total && at + 1 < d.size(); ++glyph) {
    bool in_sequence = false;
    while (at + 1 < d.size()) {
      uint32_t v = static_cast<uint8_t>(d[at]) | static_cast<uint8_t>(d[at + 1]) << 8;
      at += 2;
      if (v == 0xFFFF) break;
      if (v == 0xFFFE) in_sequence = true;
      if (!in_sequence && !l.glyph_of.count(v)) l.glyph_of[v] = glyph;
    }
  }
  return l;
}

std::optional<PsfLayout> psf2_layout(const std::string& d) {
  if (d.size() < 32) return std::nullopt;
  PsfLayout l;
  uint32_t flags = le32(d, 12);
  l.glyph_offset = le32(d, 8);
  l.glyph_total = le32(d, 16);
  l.glyph_bytes = le32(d, 20);
  l.height = static_cast<int>(le32(d, 24));
  l.width = static_cast<int>(le32(d, 28));
  size_t at = l.glyph_offset + l.glyph_total * l.glyph_bytes;
  if (at > d.size() || l.glyph_bytes != static_cast<size_t>(l.height)) return std::nullopt;
  if (!(flags & 1)) return l;
  for (size_t glyph = 0; glyph < l.glyph_total && at < d.size(); ++glyph) {
    bool in_sequence = false;
    while (at < d.size()) {
      uint8_t b = static_cast<uint8_t>(d[at]);
      if (b == 0xFF) {
        ++at;
        break;
      }
      if (b == 0xFE) {
        in_sequence = true;
        ++at;
        continue;
      }
      uint32_t cp = utf8_next(d, at, d.size());
      if (!in_sequence && !l.glyph_of.count(cp)) l.glyph_of[cp] = glyph;
    }
  }
  return l;
}

std::optional<BitmapFont> parse_psf(const std::string& d, int expected_height) {
  std::optional<PsfLayout> layout;
  if (d.size() >= 4 && static_cast<uint8_t>(d[0]) == 0x36 && static_cast<uint8_t>(d[1]) == 0x04) {
    layout = psf1_layout(d);
  } else if (d.size() >= 4 && static_cast<uint8_t>(d[0]) == 0x72 &&
             static_cast<uint8_t>(d[1]) == 0xb5 && static_cast<uint8_t>(d[2]) == 0x4a &&
             static_cast<uint8_t>(d[3]) == 0x86) {
    layout = psf2_layout(d);
  }
  if (!layout || layout->width != 8 || layout->height != expected_height) return std::nullopt;
  BitmapFont font;
  font.height = layout->height;
  for (int c = first_char; c <= last_char; ++c) {
    size_t glyph = static_cast<size_t>(c);
    if (!layout->glyph_of.empty()) {
      auto found = layout->glyph_of.find(static_cast<uint32_t>(c));
      if (found == layout->glyph_of.end()) return std::nullopt;
      glyph = found->second;
    }
    if (glyph >= layout->glyph_total) return std::nullopt;
    size_t at = layout->glyph_offset + glyph * layout->glyph_bytes;
    font.glyphs.emplace_back(d.begin() + static_cast<std::ptrdiff_t>(at),
                             d.begin() + static_cast<std::ptrdiff_t>(at + layout->glyph_bytes));
  }
  return font;
}

void write_strokes(std::ostream& out, const std::vector<Glyph>& glyphs) {
  out << "const StrokeGlyph stroke_glyphs[char_count] = {\n";
  size_t first = 0;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    out << "    {" << glyphs[i].left << ", " << glyphs[i].right << ", " << first << ", "
        << glyphs[i].points.size() << "},  // " << static_cast<int>(first_char + i) << "\n";
    first += glyphs[i].points.size();
  }
  out << "};\n\nconst StrokePoint stroke_points[] = {\n";
  for (const auto& glyph : glyphs) {
    out << "   ";
    for (const auto& p : glyph.points) out << " {" << p.x << ", " << p.y << "},";
    out << "\n";
  }
  out << "};\n\nconst int stroke_point_total = " << first << ";\n\n";
}

void write_bitmaps(std::ostream& out, const BitmapFont& font, const char* name) {
  out << "const uint8_t " << name << "[char_count][" << font.height << "] = {\n";
  for (const auto& glyph : font.glyphs) {
    out << "    {";
    for (uint8_t row : glyph) out << static_cast<int>(row) << ", ";
    out << "},\n";
  }
  out << "};\n\n";
}

int fail(const std::string& what) {
  std::fprintf(stderr, "fontgen: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return fail("usage: fontgen OUTPUT.cpp FONT.jhf CONSOLE_8x14.psf CONSOLE_8x8.psf");
  auto jhf = read_file(argv[2]);
  auto psf14 = read_file(argv[3]);
  auto psf8 = read_file(argv[4]);
  if (!jhf || !psf14 || !psf8) return fail("cannot read an input font");
  auto strokes = parse_jhf(*jhf);
  if (!strokes) return fail(std::string("not a usable Hershey font: ") + argv[2]);
  auto font14 = parse_psf(*psf14, 14);
  if (!font14) return fail(std::string("not an 8x14 PSF font with ASCII glyphs: ") + argv[3]);
  auto font8 = parse_psf(*psf8, 8);
  if (!font8) return fail(std::string("not an 8x8 PSF font with ASCII glyphs: ") + argv[4]);

  std::ostringstream out;
  out << "// Generated by fontgen from the Hershey simplex Roman font and the console fonts.\n"
      << "// Do not edit. The acknowledgements of the font data are in platform/fonts/NOTICE.\n"
      << "#include \"platform/fonts/font_data.h\"\n\nnamespace ccd::fonts {\n\n";
  write_strokes(out, *strokes);
  write_bitmaps(out, *font14, "console_glyphs_8x14");
  write_bitmaps(out, *font8, "console_glyphs_8x8");
  out << "}  // namespace ccd::fonts\n";

  std::string temp = std::string(argv[1]) + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file.flush()) return fail(std::string("cannot write ") + temp);
  }
  if (std::rename(temp.c_str(), argv[1]) != 0) return fail(std::string("cannot write ") + argv[1]);
  return 0;
}
