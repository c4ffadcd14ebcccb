/*
 * Encodes the screen's picture as terminal graphics, either as sixels or as a kitty image. Both
 * paths first get a block of colour numbers from block_colours, then resolve them through the
 * screen's 16-colour palette. The sixel path sends the palette and the dots of each colour, band
 * by band; the kitty path expands to RGB, compresses, encodes as base64 and splits the result into
 * chunks. The output is appended to the caller's string, and the image id given to a kitty picture
 * is the one that deletes it later.
 */
#include "platform/terminal/picture_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "platform/terminal/escape_writer.h"
#include "platform/terminal/picture_reduction.h"

namespace vortanex {
namespace {

// The colour numbers of a placement's block: the picture reduced to its
// size in the top left, black around it.
std::vector<std::uint8_t> block_colours(const ScreenMemory& screen, const PicturePlacement& place) {
  const int width = place.block_width(), height = place.block_height();
  std::vector<std::uint8_t> block(static_cast<std::size_t>(width * height), 0);
  // A picture larger than the block is cut off at the right and bottom rather than written past
  // the end.
  const int shown_width = std::min(place.picture_width, width);
  const int shown_height = std::min(place.picture_height, height);
  const std::vector<std::uint8_t> picture = reduce_picture(screen, place.picture_width, place.picture_height);
  // Copied row by row because the picture and the block can differ in width.
  for (int y = 0; y < shown_height; ++y) {
    std::copy_n(&picture[static_cast<std::size_t>(y * place.picture_width)], shown_width,
                &block[static_cast<std::size_t>(y * width)]);
  }
  return block;
}

// One run of equal sixel characters, counted when that is shorter.
void append_sixel_run(std::string& out, char sixel, int count) {
  // From four on the counted form is shorter: "!4~" is three characters against four. At three
  // both are equal, so the plain form stays.
  if (count >= 4) {
    out += '!';
    escape::append_number(out, count);
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

void append_base64(std::string& out, const std::uint8_t* data, std::size_t size) {
  static constexpr char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t i = 0;
  for (; i + 2 < size; i += 3) {
    const unsigned v = (unsigned{data[i]} << 16) | (unsigned{data[i + 1]} << 8) | data[i + 2];
    out += DIGITS[(v >> 18) & 63];
    out += DIGITS[(v >> 12) & 63];
    out += DIGITS[(v >> 6) & 63];
    out += DIGITS[v & 63];
  }
  // One byte left over gives two digits and "==", two bytes give three digits and "=": the single
  // byte 'M' becomes "TQ==".
  if (i < size) {
    const unsigned v = (unsigned{data[i]} << 16) | (i + 1 < size ? unsigned{data[i + 1]} << 8 : 0u);
    out += DIGITS[(v >> 18) & 63];
    out += DIGITS[(v >> 12) & 63];
    out += (i + 1 < size) ? DIGITS[(v >> 6) & 63] : '=';
    out += '=';
  }
}

// The kitty protocol takes its payload in chunks of at most 4096 bytes.
constexpr std::size_t KITTY_CHUNK = 4096;

}  // namespace

void append_sixel_picture(const ScreenMemory& screen, const PicturePlacement& place, std::string& out) {
  const int width = place.block_width(), height = place.block_height();
  const std::vector<std::uint8_t> block = block_colours(screen, place);
  // Square pixels, the block's size; the palette as percentages.
  out += "\x1bP0;1;0q\"1;1;";
  escape::append_number(out, width);
  out += ';';
  escape::append_number(out, height);
  for (int c = 0; c < 16; ++c) {
    const Rgb& rgb = screen.palette[static_cast<std::size_t>(c)];
    out += '#';
    escape::append_number(out, c);
    out += ";2;";
    // Adding 127, about half the divisor, rounds to the nearest percentage: 170 gives 17127 / 255
    // = 67.
    escape::append_number(out, (rgb.red * 100 + 127) / 255);
    out += ';';
    escape::append_number(out, (rgb.green * 100 + 127) / 255);
    out += ';';
    escape::append_number(out, (rgb.blue * 100 + 127) / 255);
  }
  // Per band of six rows: for each colour and column, which of the rows
  // have it; then one line of sixels per colour that occurs.
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(16 * width));
  // The last band may have fewer than six rows; the bits of its absent rows stay zero, so nothing
  // is drawn there.
  for (int band = 0; band < height; band += 6) {
    // The buffer is shared by all bands, so dots of the previous band must be cleared.
    std::fill(bits.begin(), bits.end(), 0);
    std::uint16_t present = 0;
    for (int y = band; y < std::min(band + 6, height); ++y) {
      const std::uint8_t* line = &block[static_cast<std::size_t>(y * width)];
      // The top row of a band is the lowest bit.
      const auto row_bit = static_cast<std::uint8_t>(1u << (y - band));
      for (int x = 0; x < width; ++x) {
        const unsigned c = line[x] & 15u;
        present = static_cast<std::uint16_t>(present | (1u << c));
        bits[c * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] |= row_bit;
      }
    }
    bool first = true;
    for (int c = 0; c < 16; ++c) {
      if ((present & (1u << c)) == 0) continue;
      const std::uint8_t* colour_bits = &bits[static_cast<std::size_t>(c * width)];
      if (!first) out += '$';  // back to the band's start for the next colour
      first = false;
      out += '#';
      escape::append_number(out, c);
      // A sixel character is 63 plus the six row bits: rows 0 and 2 give 63 + 5 = 68, 'D'. The run
      // starts at zero because the loop counts column 0 itself.
      char run_char = static_cast<char>(63 + colour_bits[0]);
      int run = 0;
      for (int x = 0; x < width; ++x) {
        const char sixel = static_cast<char>(63 + colour_bits[x]);
        if (sixel != run_char) {
          append_sixel_run(out, run_char, run);
          run_char = sixel;
          run = 0;
        }
        ++run;
      }
      // The loop writes a run only when the character changes, so the last one is still pending
      // here.
      append_sixel_run(out, run_char, run);
    }
    out += '-';
  }
  out += "\x1b\\";
}

void append_kitty_picture(const ScreenMemory& screen, const PicturePlacement& place, int image_id, std::string& out) {
  const std::vector<std::uint8_t> colours = block_colours(screen, place);
  std::vector<std::uint8_t> rgb(colours.size() * 3);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const Rgb& c = screen.palette[colours[i] & 15];
    rgb[3 * i] = c.red;
    rgb[3 * i + 1] = c.green;
    rgb[3 * i + 2] = c.blue;
  }
  // This is the worst-case size, so the buffer suffices. compress2 then replaces it with the real
  // length, which is why the encoding below uses packed_size and not the vector's size.
  uLongf packed_size = compressBound(static_cast<uLong>(rgb.size()));
  std::vector<std::uint8_t> packed(packed_size);
  // Level 1 favours speed over size. On failure nothing has been appended yet, so the terminal
  // never gets half a picture.
  if (compress2(packed.data(), &packed_size, rgb.data(), static_cast<uLong>(rgb.size()), 1) != Z_OK) return;
  std::string payload;
  append_base64(payload, packed.data(), packed_size);
  // A payload of 10000 characters goes out from 0, 4096 and 8192, the last chunk holding 1808 and
  // m=0. The chunk size is a multiple of four, so no base64 group is split.
  for (std::size_t at = 0; at < payload.size() || at == 0; at += KITTY_CHUNK) {
    const bool more = at + KITTY_CHUNK < payload.size();
    out += "\x1b_G";
    // Only the first chunk describes the image: its size in pixels, the cells it fills and its id.
    // C=1 leaves the cursor where it was, and q=2 keeps the terminal from answering into the key
    // input.
    if (at == 0) {
      out += "a=T,q=2,f=24,o=z,C=1,s=";
      escape::append_number(out, place.block_width());
      out += ",v=";
      escape::append_number(out, place.block_height());
      out += ",c=";
      escape::append_number(out, place.columns);
      out += ",r=";
      escape::append_number(out, place.rows);
      out += ",i=";
      escape::append_number(out, image_id);
      out += ",p=1,";
    }
    out += more ? "m=1;" : "m=0;";
    out.append(payload, at, KITTY_CHUNK);
    out += "\x1b\\";
  }
}

void append_kitty_delete(int image_id, std::string& out) {
  out += "\x1b_Ga=d,d=I,q=2,i=";
  escape::append_number(out, image_id);
  out += "\x1b\\";
}

}  // namespace vortanex
