// The images the presenter sends, decoded again: every dot must come back
// in its colour at its place.
#include "platform/terminal/picture_encoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console/screen_modes.h"

namespace vortanex {
namespace {

// A sixel image turned back into palette registers, one per pixel, row by row. at() does no bounds
// check, so a test asserts the size before it looks up a pixel.
struct DecodedImage {
  int width = 0, height = 0;
  std::vector<int> colour;  // palette register per pixel, -1: never drawn
  std::map<int, Rgb> palette;
  int at(int x, int y) const { return colour[static_cast<std::size_t>(y * width + x)]; }
};

// A sixel decoder for what the encoder writes: raster attributes, colour
// registers in percent, runs, "$" and "-".
DecodedImage decode_sixel(const std::string& s) {
  DecodedImage image;
  std::size_t i = s.find('q');
  EXPECT_EQ(s.compare(0, 2, "\x1bP"), 0);
  ++i;
  // Reads the decimal number at i and leaves i on the character after it; with no digit there it
  // gives 0 and does not move.
  auto number = [&]() {
    int v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) v = v * 10 + (s[i++] - '0');
    return v;
  };
  int x = 0, band = 0, current = 0;
  while (i < s.size() && s[i] != '\x1b') {
    const char c = s[i];
    if (c == '"') {
      ++i;
      // The first two numbers, the pixel aspect, are read only to get past them.
      number(); ++i; number(); ++i;
      image.width = number(); ++i;
      image.height = number();
      // The fill with -1 lets a test tell a pixel painted black, register 0, from one that was
      // never painted.
      image.colour.assign(static_cast<std::size_t>(image.width * image.height), -1);
    } else if (c == '#') {
      ++i;
      current = number();
      // A register number alone selects the colour; followed by a semicolon it defines the colour
      // too. The number skipped next is the colour system, and the three after it are kept as
      // percent, not as 0 to 255.
      if (i < s.size() && s[i] == ';') {
        ++i; number(); ++i;
        const int r = number(); ++i;
        const int g = number(); ++i;
        const int b = number();
        image.palette[current] = Rgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
      }
    } else if (c == '$') {
      // Back to the left edge of the same band, so that another colour can be laid over it; dots
      // already set stay unless they are drawn again.
      x = 0; ++i;
    } else if (c == '-') {
      // A band is six pixels high, so 480 rows take 80 bands.
      x = 0; band += 6; ++i;
    } else {
      // A character without a run before it counts once. For "!5~" count becomes 5 and i stops at
      // "~", which the code below then reads as the data.
      int count = 1;
      if (c == '!') {
        ++i;
        count = number();
      }
      // Data characters start at 63, "?", which sets no dot; "~" is 126, and 126 - 63 = 63 sets
      // all six.
      const int bits = s[i++] - 63;
      for (int k = 0; k < count; ++k, ++x) {
        for (int row = 0; row < 6; ++row) {
          const int y = band + row;
          // Bit 0 is the top row of the band. The height need not be a multiple of six: with 256
          // rows the last band starts at 252, and its rows 256 and 257 are dropped here.
          if ((bits & (1 << row)) != 0 && x < image.width && y < image.height) {
            image.colour[static_cast<std::size_t>(y * image.width + x)] = current;
          }
        }
      }
    }
  }
  return image;
}

struct KittyImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
};

// Joins the payloads of all the image's escape sequences, undoes the base64 and then the zlib
// compression. The size is taken from whichever sequence carries the s and v keys; the others
// leave it as it is.
KittyImage decode_kitty(const std::string& s) {
  KittyImage image;
  std::string payload;
  for (std::size_t at = s.find("\x1b_G"); at != std::string::npos; at = s.find("\x1b_G", at + 1)) {
    const std::size_t semi = s.find(';', at);
    const std::size_t end = s.find("\x1b\\", at);
    const std::string keys = s.substr(at + 3, semi - at - 3);
    if (const std::size_t w = keys.find("s="); w != std::string::npos) image.width = std::stoi(keys.substr(w + 2));
    if (const std::size_t h = keys.find("v="); h != std::string::npos) image.height = std::stoi(keys.substr(h + 2));
    payload += s.substr(semi + 1, end - semi - 1);
  }
  // A character's position in this string is its base64 value, 0 to 63.
  static const std::string DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> packed;
  unsigned value = 0;
  int bits = 0;
  for (char c : payload) {
    if (c == '=') break;
    // Old bits run off the top of value without harm, as only the lowest ones are still needed.
    // After two characters there are 12 bits: one byte goes out and 4 bits wait for the next
    // character.
    value = (value << 6) | static_cast<unsigned>(DIGITS.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      packed.push_back(static_cast<std::uint8_t>(value >> bits));
    }
  }
  image.rgb.resize(static_cast<std::size_t>(image.width * image.height * 3));
  // size goes in as the room available and comes back as the length unpacked, so the two checks
  // together demand exactly three bytes per pixel.
  uLongf size = static_cast<uLongf>(image.rgb.size());
  EXPECT_EQ(uncompress(image.rgb.data(), &size, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
  EXPECT_EQ(size, image.rgb.size());
  return image;
}

class PictureEncoding : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = std::make_unique<ScreenMemory>();
    screen_->mode = 12;
    screen_->palette = DEFAULT_PALETTE;
    screen_->pixel(320, 239) = 1;   // star 1
    screen_->pixel(359, 239) = 2;   // star 2, 1 AU to the right
    screen_->pixel(639, 479) = 15;  // the far corner
  }
  static PicturePlacement placement(int columns, int rows, int cell_width, int cell_height, int width, int height) {
    PicturePlacement p;
    p.columns = columns;
    p.rows = rows;
    p.cell_width = cell_width;
    p.cell_height = cell_height;
    p.picture_width = width;
    p.picture_height = height;
    return p;
  }
  // Pixel for pixel: cells of 8 x 16, 80 x 30 of them.
  static PicturePlacement full_size() { return placement(80, 30, 8, 16, 640, 480); }
  // Reduced to 320 x 240 in a block of 33 x 16 cells of 10 x 16.
  static PicturePlacement half_size() { return placement(33, 16, 10, 16, 320, 240); }
  std::unique_ptr<ScreenMemory> screen_;
};

TEST_F(PictureEncoding, SixelPixelForPixel) {
  std::string out;
  append_sixel_picture(*screen_, full_size(), out);
  const DecodedImage image = decode_sixel(out);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  EXPECT_EQ(image.at(320, 239), 1);
  EXPECT_EQ(image.at(359, 239), 2);
  EXPECT_EQ(image.at(639, 479), 15);
  // The pixels right of and below the star stay black, so a dot neither spreads nor shifts.
  EXPECT_EQ(image.at(321, 239), 0);
  EXPECT_EQ(image.at(320, 240), 0);
  // Every pixel is drawn, black ones too.
  for (int c : image.colour) ASSERT_NE(c, -1);
  // The palette in percent: blue 0, 0, 67; white 100, 100, 100.
  EXPECT_EQ(image.palette.at(1), (Rgb{0, 0, 67}));
  EXPECT_EQ(image.palette.at(15), (Rgb{100, 100, 100}));
}

TEST_F(PictureEncoding, SixelReducedKeepsTheDots) {
  std::string out;
  append_sixel_picture(*screen_, half_size(), out);
  const DecodedImage image = decode_sixel(out);
  ASSERT_EQ(image.width, 330);
  ASSERT_EQ(image.height, 256);
  // Half of each coordinate, rounded down: (320, 239) becomes (160, 119), 359 becomes 179 and
  // (639, 479) becomes (319, 239).
  EXPECT_EQ(image.at(160, 119), 1);
  EXPECT_EQ(image.at(179, 119), 2);
  EXPECT_EQ(image.at(319, 239), 15);
  // Beyond the picture the block is black.
  EXPECT_EQ(image.at(325, 250), 0);
}

TEST_F(PictureEncoding, KittyImageCarriesTheExactColours) {
  std::string out;
  append_kitty_picture(*screen_, full_size(), 7, out);
  // Transmit and display at once, under the image id passed in, with zlib-compressed data.
  EXPECT_NE(out.find("a=T"), std::string::npos);
  EXPECT_NE(out.find("i=7"), std::string::npos);
  EXPECT_NE(out.find("o=z"), std::string::npos);
  const KittyImage image = decode_kitty(out);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  auto rgb = [&](int x, int y) {
    const std::size_t at = static_cast<std::size_t>((y * image.width + x) * 3);
    return Rgb{image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]};
  };
  // Colours are full bytes here: the blue of 170 that sixel rounds to 67 percent arrives
  // unchanged.
  EXPECT_EQ(rgb(320, 239), (Rgb{0, 0, 170}));
  EXPECT_EQ(rgb(359, 239), (Rgb{0, 170, 0}));
  EXPECT_EQ(rgb(639, 479), (Rgb{255, 255, 255}));
  EXPECT_EQ(rgb(0, 0), (Rgb{0, 0, 0}));
}

}  // namespace
}  // namespace vortanex
