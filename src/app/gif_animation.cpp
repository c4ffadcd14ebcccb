#include "app/gif_animation.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <optional>

namespace vortanex {
namespace {

int take_from_giflib(GifFileType* gif, const GifByteType* bytes, int length) {
  static_cast<GifAnimation*>(gif->UserData)->take_bytes(bytes, static_cast<std::size_t>(length));
  return length;
}

// The smallest rectangle holding every pixel where `now` differs from
// `before`; empty (width 0) when none does.
struct Rectangle {
  int left = 0, top = 0, width = 0, height = 0;
};
Rectangle changed_rectangle(const std::vector<std::uint8_t>& before, const ScreenMemory& now) {
  int left = PIXEL_WIDTH, right = -1, top = PIXEL_HEIGHT, bottom = -1;
  for (int y = 0; y < PIXEL_HEIGHT; ++y) {
    const std::uint8_t* old_row = before.data() + static_cast<std::size_t>(y) * PIXEL_WIDTH;
    const std::uint8_t* new_row = now.pixels.data() + static_cast<std::size_t>(y) * PIXEL_WIDTH;
    if (std::equal(old_row, old_row + PIXEL_WIDTH, new_row)) continue;
    top = std::min(top, y);
    bottom = y;
    int x = 0;
    while (old_row[x] == new_row[x]) ++x;
    left = std::min(left, x);
    x = PIXEL_WIDTH - 1;
    while (old_row[x] == new_row[x]) --x;
    right = std::max(right, x);
  }
  if (bottom < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

// A colour number that no pixel of the rectangle changes to, if any.
std::optional<int> colour_not_drawn(const std::vector<std::uint8_t>& before, const ScreenMemory& now,
                                    const Rectangle& part) {
  std::array<bool, 16> drawn{};
  for (int y = part.top; y < part.top + part.height; ++y) {
    for (int x = part.left; x < part.left + part.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * PIXEL_WIDTH + static_cast<std::size_t>(x);
      if (now.pixels[i] != before[i]) drawn[now.pixels[i] & 15] = true;
    }
  }
  for (int colour = 0; colour < 16; ++colour) {
    if (!drawn[static_cast<std::size_t>(colour)]) return colour;
  }
  return std::nullopt;
}

// The NETSCAPE2.0 application extension: loop for ever.
bool put_loop_forever(GifFileType* gif) {
  static constexpr GifByteType NAME[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static constexpr GifByteType FOREVER[] = {1, 0, 0};
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof NAME, NAME) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof FOREVER, FOREVER) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

}  // namespace

std::unique_ptr<GifAnimation> GifAnimation::open(const std::string& path, std::uint64_t limit, std::string& error) {
  std::unique_ptr<ReplacementFile> file = ReplacementFile::open(path, error);
  if (!file) return nullptr;
  return std::unique_ptr<GifAnimation>(new GifAnimation(std::move(file), limit));
}

GifAnimation::GifAnimation(std::unique_ptr<ReplacementFile> file, std::uint64_t limit)
    : file_(std::move(file)), limit_(limit) {}

GifAnimation::~GifAnimation() {
  if (gif_) EGifCloseFile(gif_, nullptr);
  if (file_) file_->abandon();
}

void GifAnimation::take_bytes(const std::uint8_t* bytes, std::size_t length) {
  staged_.insert(staged_.end(), bytes, bytes + length);
}

bool GifAnimation::flush_staged() {
  // The trailer's byte is kept free, so that the file always ends whole.
  if (written_ + staged_.size() + 1 > limit_) {
    full_ = true;
    staged_.clear();
    return false;
  }
  if (!file_->write(staged_)) {
    error_ = file_->error();
    full_ = true;
    return false;
  }
  written_ += staged_.size();
  staged_.clear();
  return true;
}

// The header, the screen with its colour table, and the loop.
bool GifAnimation::begin(const ScreenMemory& screen) {
  int error = 0;
  gif_ = EGifOpen(this, take_from_giflib, &error);
  if (!gif_) {
    error_ = GifErrorString(error);
    return false;
  }
  EGifSetGifVersion(gif_, true);
  std::array<GifColorType, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = {screen.palette[i].red, screen.palette[i].green, screen.palette[i].blue};
  }
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  const bool ok = map && EGifPutScreenDesc(gif_, PIXEL_WIDTH, PIXEL_HEIGHT, 4, 0, map) == GIF_OK && put_loop_forever(gif_);
  GifFreeMapObject(map);
  if (!ok) error_ = GifErrorString(gif_->Error);
  shown_.assign(PIXEL_WIDTH * PIXEL_HEIGHT, 0);
  return ok;
}

bool GifAnimation::add_frame(const ScreenMemory& screen, std::uint16_t centiseconds) {
  if (full_ || !error_.empty()) return false;
  if (!gif_ && !begin(screen)) {
    full_ = true;
    return false;
  }
  // The first frame is whole; a later one is its changed part, or one
  // unchanged pixel when nothing changed (the time still passes).
  Rectangle part = frames_ == 0 ? Rectangle{0, 0, PIXEL_WIDTH, PIXEL_HEIGHT} : changed_rectangle(shown_, screen);
  if (part.width == 0) part = {0, 0, 1, 1};
  // Within the rectangle, the pixels that did not change are drawn in a
  // colour number that no changed pixel has, made transparent, so that the
  // frame is mostly one run of it (which packs small) and shows the
  // previous frame there. The colour table stays the 16 colours.
  std::optional<int> unchanged_colour;
  if (frames_ > 0) unchanged_colour = colour_not_drawn(shown_, screen, part);
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = std::max<int>(centiseconds, 1);
  control.TransparentColor = unchanged_colour.value_or(NO_TRANSPARENT_COLOR);
  GifByteType extension[4];
  const std::size_t extension_length = EGifGCBToExtension(&control, extension);
  bool ok = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extension_length), extension) == GIF_OK &&
            EGifPutImageDesc(gif_, part.left, part.top, part.width, part.height, false, nullptr) == GIF_OK;
  std::vector<GifPixelType> row(static_cast<std::size_t>(part.width));
  for (int y = part.top; ok && y < part.top + part.height; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * PIXEL_WIDTH + static_cast<std::size_t>(part.left);
    for (int x = 0; x < part.width; ++x) {
      const std::uint8_t now = screen.pixels[start + static_cast<std::size_t>(x)];
      const bool same = now == shown_[start + static_cast<std::size_t>(x)];
      row[static_cast<std::size_t>(x)] = unchanged_colour && same ? static_cast<GifPixelType>(*unchanged_colour) : now;
    }
    ok = EGifPutLine(gif_, row.data(), part.width) == GIF_OK;
  }
  if (!ok) {
    error_ = GifErrorString(gif_->Error);
    full_ = true;
    return false;
  }
  if (!flush_staged()) return false;
  ++frames_;
  for (int y = part.top; y < part.top + part.height; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * PIXEL_WIDTH + static_cast<std::size_t>(part.left);
    std::copy_n(screen.pixels.begin() + static_cast<std::ptrdiff_t>(start), part.width, shown_.begin() + static_cast<std::ptrdiff_t>(start));
  }
  return true;
}

std::string GifAnimation::finish() {
  if (!file_) return error_;
  if (gif_) {
    int error = 0;
    staged_.clear();  // a frame left out leaves nothing behind
    if (EGifCloseFile(gif_, &error) != GIF_OK && error_.empty()) error_ = GifErrorString(error);
    gif_ = nullptr;
    // The trailer, for which the limit always kept room.
    if (error_.empty() && written_ > 0 && !file_->write(staged_)) error_ = file_->error();
    written_ += staged_.size();
    staged_.clear();
  }
  if (!error_.empty() || frames_ == 0) {
    file_->abandon();
    file_.reset();
    return error_;
  }
  error_ = file_->commit();
  file_.reset();
  return error_;
}

void GifAnimation::abandon() {
  if (gif_) EGifCloseFile(gif_, nullptr);
  gif_ = nullptr;
  if (file_) file_->abandon();
  file_.reset();
}

}  // namespace vortanex
