#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/replacement_file.h"
#include "platform/screen_memory.h"

struct GifFileType;  // giflib's encoder

namespace vortanex {

// The graphics screen as an animated GIF (GIF89a, through giflib), frame
// by frame: the screen's 16 palette entries are the colour table in order,
// so every pixel keeps its colour number and its exact colour; each frame
// after the first holds only the rectangle that changed and leaves the rest
// as it was. The animation loops.
//
// The file appears (or replaces the previous one) only at finish(), whole
// (see ReplacementFile). It never grows beyond its limit: a frame that
// would take it there is left out, and so is every frame after it.
class GifAnimation {
 public:
  // Opens the temporary file beside `path`; null and `error` set when it
  // cannot be opened.
  static std::unique_ptr<GifAnimation> open(const std::string& path, std::uint64_t limit, std::string& error);
  ~GifAnimation();
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;

  // One frame, shown for `centiseconds` (1 to 65535) before the next. False
  // when it was left out: the limit is reached, or a write failed.
  bool add_frame(const ScreenMemory& screen, std::uint16_t centiseconds);
  // Ends the animation and puts the file in place; returns an empty text or
  // why it failed (then the previous file is untouched).
  std::string finish();
  // Removes the temporary file and leaves the previous one.
  void abandon();

  // The file the animation goes to (until finish() or abandon()).
  const ReplacementFile& file() const { return *file_; }
  int frames() const { return frames_; }
  std::uint64_t size() const { return written_; }
  bool full() const { return full_; }

  // Called by giflib with the bytes it encoded.
  void take_bytes(const std::uint8_t* bytes, std::size_t length);

 private:
  GifAnimation(std::unique_ptr<ReplacementFile> file, std::uint64_t limit);
  bool begin(const ScreenMemory& screen);
  // What giflib encoded since the last flush, to the file when it fits.
  bool flush_staged();

  std::unique_ptr<ReplacementFile> file_;
  std::uint64_t limit_;
  ::GifFileType* gif_ = nullptr;
  std::vector<std::uint8_t> staged_;
  std::vector<std::uint8_t> shown_;  // the pixels as the frames so far leave them
  std::uint64_t written_ = 0;
  int frames_ = 0;
  bool full_ = false;
  std::string error_;
};

}  // namespace vortanex
