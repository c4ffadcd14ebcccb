#include "app/typed_replies.h"

#include <cstring>

#include "platform/whole_file.h"

namespace vortanex {

std::string read_reply_file(const std::string& path, std::string& error) {
  std::string bytes;
  if (int failure = 0; !read_whole_file(path, bytes, failure)) error = std::strerror(failure);
  return bytes;
}

void type_ahead(Keyboard& keyboard, std::string_view bytes) {
  for (const char c : bytes) {
    if (c != '\n') keyboard.deliver(KeyEvent::byte(static_cast<std::uint8_t>(c)));
  }
}

}  // namespace vortanex
