#include "platform/terminal/picture_encoder.h"

#include <chafa.h>
#include <zlib.h>

#include <vector>

#include "platform/terminal/escape_writer.h"
#include "platform/terminal/picture_reduction.h"

namespace vortanex {
namespace {

// The image of a placement: the picture reduced to its size in the top
// left of the black block, as RGB or RGBA bytes.
std::vector<std::uint8_t> block_pixels(const ScreenMemory& screen, const PicturePlacement& place, int channels) {
  const int width = place.block_width(), height = place.block_height();
  std::vector<std::uint8_t> data(static_cast<std::size_t>(width * height * channels), 0);
  if (channels == 4) {
    for (std::size_t i = 3; i < data.size(); i += 4) data[i] = 255;
  }
  const int shown_width = std::min(place.picture_width, width);
  const int shown_height = std::min(place.picture_height, height);
  const std::vector<std::uint8_t> picture = reduce_picture(screen, place.picture_width, place.picture_height);
  for (int y = 0; y < shown_height; ++y) {
    std::uint8_t* out = &data[static_cast<std::size_t>(y * width * channels)];
    for (int x = 0; x < shown_width; ++x, out += channels) {
      const Rgb& rgb = screen.palette[picture[static_cast<std::size_t>(y * place.picture_width + x)] & 15];
      out[0] = rgb.red;
      out[1] = rgb.green;
      out[2] = rgb.blue;
    }
  }
  return data;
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
  const std::vector<std::uint8_t> rgba = block_pixels(screen, place, 4);
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SIXELS);
  chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_INDEXED_16);
  chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  chafa_canvas_config_set_geometry(config, place.columns, place.rows);
  chafa_canvas_config_set_cell_geometry(config, place.cell_width, place.cell_height);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  // The image has the canvas's own size, so chafa copies it pixel for pixel.
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), place.block_width(),
                               place.block_height(), place.block_width() * 4);
  ChafaTermInfo* info = chafa_term_info_new();
  chafa_term_info_set_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS, "\033P%1;%2;%3q", nullptr);
  chafa_term_info_set_seq(info, CHAFA_TERM_SEQ_END_SIXELS, "\033\\", nullptr);
  GString* printed = chafa_canvas_print(canvas, info);
  out.append(printed->str, printed->len);
  g_string_free(printed, TRUE);
  chafa_term_info_unref(info);
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
}

void append_kitty_picture(const ScreenMemory& screen, const PicturePlacement& place, int image_id, std::string& out) {
  const std::vector<std::uint8_t> rgb = block_pixels(screen, place, 3);
  uLongf packed_size = compressBound(static_cast<uLong>(rgb.size()));
  std::vector<std::uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, rgb.data(), static_cast<uLong>(rgb.size()), 1) != Z_OK) return;
  std::string payload;
  append_base64(payload, packed.data(), packed_size);
  for (std::size_t at = 0; at < payload.size() || at == 0; at += KITTY_CHUNK) {
    const bool more = at + KITTY_CHUNK < payload.size();
    out += "\x1b_G";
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
