// Builds the 8 x 16 glyph table of code page 437 from gzip'ed PC screen
// fonts (PSF1 or PSF2 with a Unicode table), and writes it as C++.
//
//   glyph_converter OUTPUT.cpp [--preview FILE.pgm] FONT.psf.gz...
//
// Each byte takes its glyph from the first font that has the byte's code
// point as a glyph of its own. A font that draws two code points of the
// table with one glyph (double box lines shown as single ones, say) is
// passed over for those code points. A byte without a glyph fails the build.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

using Glyph = std::array<std::uint8_t, 16>;

struct Font {
  std::string path;
  std::vector<Glyph> glyphs;
  std::map<char32_t, std::size_t> glyph_of;  // code point -> glyph index
};

std::vector<std::uint8_t> read_gzip(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) throw std::runtime_error("cannot open " + path);
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  int got;
  while ((got = gzread(file, buffer, sizeof buffer)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
  const bool failed = got < 0;
  gzclose(file);
  if (failed) throw std::runtime_error("cannot read " + path);
  return bytes;
}

class Reader {
 public:
  Reader(const std::vector<std::uint8_t>& bytes, const std::string& path) : bytes_(bytes), path_(path) {}
  std::uint32_t u8() { return need(1), bytes_[at_++]; }
  std::uint32_t u16() { return need(2), at_ += 2, bytes_[at_ - 2] | (bytes_[at_ - 1] << 8); }
  std::uint32_t u32() {
    need(4);
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | bytes_[at_ + static_cast<std::size_t>(i)];
    at_ += 4;
    return v;
  }
  // One UTF-8 sequence; the bytes 0xFE and 0xFF are markers of the table.
  char32_t utf8(std::uint32_t lead) {
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    while (extra-- > 0) c = (c << 6) | (u8() & 0x3F);
    return c;
  }
  void seek(std::size_t at) { at_ = at; }
  std::size_t at() const { return at_; }
  bool done() const { return at_ >= bytes_.size(); }
  void need(std::size_t n) const {
    if (at_ + n > bytes_.size()) throw std::runtime_error(path_ + ": truncated font");
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
  const std::string& path_;
  std::size_t at_ = 0;
};

void read_glyphs(Reader& in, Font& font, std::size_t count, std::size_t size, std::size_t row_bytes) {
  in.need(count * size);
  for (std::size_t i = 0; i < count; ++i) {
    Glyph glyph{};
    const std::size_t start = in.at();
    for (std::size_t row = 0; row < 16; ++row) {
      in.seek(start + row * row_bytes);
      glyph[row] = static_cast<std::uint8_t>(in.u8());
    }
    in.seek(start + size);
    font.glyphs.push_back(glyph);
  }
}

Font load_font(const std::string& path) {
  const std::vector<std::uint8_t> bytes = read_gzip(path);
  Reader in(bytes, path);
  Font font{path, {}, {}};
  if (bytes.size() >= 4 && bytes[0] == 0x36 && bytes[1] == 0x04) {
    in.seek(2);
    const std::uint32_t mode = in.u8();
    const std::uint32_t size = in.u8();
    if (size != 16) throw std::runtime_error(path + ": not an 8 x 16 font");
    const std::size_t count = (mode & 1) ? 512 : 256;
    read_glyphs(in, font, count, size, 1);
    if ((mode & 2) == 0) throw std::runtime_error(path + ": no Unicode table");
    for (std::size_t glyph = 0; glyph < count; ++glyph) {
      bool sequences = false;
      for (std::uint32_t v; (v = in.u16()) != 0xFFFF;) {
        if (v == 0xFFFE) sequences = true;
        else if (!sequences) font.glyph_of.emplace(static_cast<char32_t>(v), glyph);
      }
    }
    return font;
  }
  if (bytes.size() >= 32 && bytes[0] == 0x72 && bytes[1] == 0xB5 && bytes[2] == 0x4A && bytes[3] == 0x86) {
    in.seek(8);
    const std::uint32_t header = in.u32(), flags = in.u32(), count = in.u32(), size = in.u32();
    const std::uint32_t height = in.u32(), width = in.u32();
    if (height != 16 || width != 8) throw std::runtime_error(path + ": not an 8 x 16 font");
    in.seek(header);
    read_glyphs(in, font, count, size, 1);
    if ((flags & 1) == 0) throw std::runtime_error(path + ": no Unicode table");
    for (std::size_t glyph = 0; glyph < count; ++glyph) {
      bool sequences = false;
      for (std::uint32_t b; (b = in.u8()) != 0xFF;) {
        if (b == 0xFE) sequences = true;
        else {
          const char32_t c = in.utf8(b);
          if (!sequences) font.glyph_of.emplace(c, glyph);
        }
      }
    }
    return font;
  }
  throw std::runtime_error(path + ": not a PC screen font");
}

// Code points that stand for a byte when a font lacks the usual one.
std::vector<char32_t> code_points_for(std::uint8_t byte) {
  std::vector<char32_t> points{vortanex::cp437_to_unicode(byte)};
  if (byte == 0x10) points.push_back(0x25B6);  // black right-pointing triangle
  if (byte == 0x11) points.push_back(0x25C0);  // black left-pointing triangle
  return points;
}

bool is_blank(std::uint8_t byte) { return byte == 0x00 || byte == 0x20 || byte == 0xFF; }

// Glyph indexes of a font that draw more than one code point of the table.
std::set<std::size_t> shared_glyphs(const Font& font) {
  std::map<std::size_t, int> uses;
  for (int byte = 0; byte < 256; ++byte) {
    if (is_blank(static_cast<std::uint8_t>(byte))) continue;
    const auto it = font.glyph_of.find(vortanex::cp437_to_unicode(static_cast<std::uint8_t>(byte)));
    if (it != font.glyph_of.end()) ++uses[it->second];
  }
  std::set<std::size_t> shared;
  for (const auto& [glyph, count] : uses) {
    if (count > 1) shared.insert(glyph);
  }
  return shared;
}

std::array<Glyph, 256> build_table(const std::vector<Font>& fonts) {
  std::vector<std::set<std::size_t>> shared;
  for (const Font& font : fonts) shared.push_back(shared_glyphs(font));
  std::array<Glyph, 256> table{};
  std::string missing;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    if (is_blank(byte)) continue;
    bool found = false;
    for (std::size_t f = 0; f < fonts.size() && !found; ++f) {
      for (const char32_t point : code_points_for(byte)) {
        const auto it = fonts[f].glyph_of.find(point);
        if (it == fonts[f].glyph_of.end() || shared[f].count(it->second) != 0) continue;
        table[byte] = fonts[f].glyphs[it->second];
        found = true;
        break;
      }
    }
    if (!found) {
      char note[48];
      std::snprintf(note, sizeof note, " 0x%02X (U+%04X)", b, static_cast<unsigned>(vortanex::cp437_to_unicode(byte)));
      missing += note;
    }
  }
  if (!missing.empty()) throw std::runtime_error("no glyph for" + missing);
  return table;
}

void write_source(const std::string& path, const std::array<Glyph, 256>& table) {
  std::ofstream out(path);
  out << "// Generated by tools/glyph_converter from the console fonts; do not edit.\n"
         "#include \"platform/glyph_table.h\"\n\nnamespace vortanex {\nnamespace {\n\n"
         "constexpr GlyphTable GLYPHS{{\n";
  char line[160];
  for (int b = 0; b < 256; ++b) {
    std::string row = "    {{";
    for (int r = 0; r < 16; ++r) {
      std::snprintf(line, sizeof line, "0x%02X%s", table[b][r], r < 15 ? ", " : "");
      row += line;
    }
    std::snprintf(line, sizeof line, "}},  // 0x%02X\n", b);
    out << row << line;
  }
  out << "}};\n\n}  // namespace\n\nconst GlyphTable& glyph_table() { return GLYPHS; }\n\n}  // namespace vortanex\n";
  if (!out) throw std::runtime_error("cannot write " + path);
}

// A 16 x 16 grid of the glyphs, each cell 9 x 17 with a grey grid line.
void write_preview(const std::string& path, const std::array<Glyph, 256>& table) {
  constexpr int cell_w = 9, cell_h = 17, width = 16 * cell_w + 1, height = 16 * cell_h + 1;
  std::vector<std::uint8_t> image(static_cast<std::size_t>(width * height), 128);
  for (int b = 0; b < 256; ++b) {
    const int x0 = 1 + (b % 16) * cell_w, y0 = 1 + (b / 16) * cell_h;
    for (int r = 0; r < 16; ++r) {
      for (int c = 0; c < 8; ++c) {
        const bool ink = (table[b][r] & (0x80 >> c)) != 0;
        image[static_cast<std::size_t>((y0 + r) * width + x0 + c)] = ink ? 255 : 0;
      }
    }
  }
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << width << ' ' << height << "\n255\n";
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc < 3) throw std::runtime_error("usage: glyph_converter OUTPUT.cpp [--preview FILE.pgm] FONT...");
    const std::string output = argv[1];
    std::string preview;
    std::vector<Font> fonts;
    for (int i = 2; i < argc; ++i) {
      const std::string arg = argv[i];
      if (arg == "--preview" && i + 1 < argc) preview = argv[++i];
      else fonts.push_back(load_font(arg));
    }
    if (fonts.empty()) throw std::runtime_error("no font given");
    const std::array<Glyph, 256> table = build_table(fonts);
    write_source(output, table);
    if (!preview.empty()) write_preview(preview, table);
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "glyph_converter: %s\n", failure.what());
    return 1;
  }
}
