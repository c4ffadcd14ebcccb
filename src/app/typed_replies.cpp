/*
 * Reads a reply file whole and hands its bytes to the keyboard as key events, in file order.
 */
#include "app/typed_replies.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace vortanex {

std::string read_reply_file(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // An empty file also gives an empty string, so only `error`, passed in empty, tells the two
    // apart.
    error = std::strerror(errno);
    return {};
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) error = std::strerror(errno);
  return bytes;
}

void type_ahead(Keyboard& keyboard, std::string_view bytes) {
  for (const char c : bytes) {
    if (c != '\n') keyboard.deliver(KeyEvent::byte(static_cast<std::uint8_t>(c)));
  }
}

}  // namespace vortanex
