// What each symbol set keeps of a picture: for snapshots written with
// --snapshot, drawn in symbols on an 80 x 25 terminal (80 x 22 cells for
// the picture, the rest being its text rows), the share of lit pixels that
// still fall on a lit dot, the share that falls on a dot of its own
// colour, and the lit area as drawn against the lit pixels (how far the
// coarse dots spread the picture; 1 would be pixel for pixel).
//
//   vortanex_symbol_coverage docs/gallery/*.png
#include <cstdio>
#include <string>

#include "platform/terminal/symbol_picture.h"
#include "support/png_image.h"

int main(int argc, char** argv) {
  using namespace vortanex;
  constexpr int COLUMNS = 80, PICTURE_ROWS = 22;
  std::printf("lit kept, own colour kept, lit area against lit pixels\n\n| snapshot | lit pixels |");
  for (const SymbolSetName& entry : SYMBOL_SET_NAMES) std::printf(" %.*s |", static_cast<int>(entry.name.size()), entry.name.data());
  std::printf("\n|---|---|---|---|---|---|\n");
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    const testing::PaletteImage image = testing::read_png(argv[i]);
    if (image.width != PIXEL_WIDTH || image.height != PIXEL_HEIGHT) {
      std::fprintf(stderr, "%s: not a 640 x 480 snapshot\n", argv[i]);
      status = 1;
      continue;
    }
    static ScreenMemory screen;
    screen.mode = 12;
    for (std::size_t p = 0; p < screen.pixels.size(); ++p) screen.pixels[p] = image.pixels[p] & 15;
    std::string name = argv[i];
    name = name.substr(name.rfind('/') + 1);
    long lit = 0;
    std::string figures;
    for (const SymbolSetName& entry : SYMBOL_SET_NAMES) {
      const LitCoverage c = lit_coverage(screen, make_symbol_picture(screen, entry.set, COLUMNS, PICTURE_ROWS));
      lit = c.lit_pixels;
      const double pixels = c.lit_pixels == 0 ? 1.0 : static_cast<double>(c.lit_pixels);
      char cell[64];
      std::snprintf(cell, sizeof cell, " %.1f %%, %.1f %%, %.0f x |", 100.0 * static_cast<double>(c.shown_lit) / pixels,
                    100.0 * static_cast<double>(c.own_colour) / pixels, static_cast<double>(c.lit_area) / pixels);
      figures += cell;
    }
    std::printf("| %s | %ld |%s\n", name.c_str(), lit, figures.c_str());
  }
  return status;
}
