#include "platform/quoted_name.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>

namespace vortanex {
namespace {

// The length of the UTF-8 sequence at `text` and its code point, or 0 when
// the bytes there are no well-formed sequence (overlong forms, surrogates
// and values beyond U+10FFFF included).
std::size_t utf8_sequence(std::string_view text, char32_t& code_point) {
  const auto byte = [&text](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, least = 0x80, code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, least = 0x800, code_point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, least = 0x10000, code_point = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code_point = (code_point << 6) | (byte(i) & 0x3F);
  }
  if (code_point < least || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) return 0;
  return length;
}

// Whether a character beyond ASCII is shown as itself: the C library's
// judgement in its UTF-8 locale where it has one, else everything but the
// C1 controls and the line and paragraph separators.
bool printable(char32_t code_point) {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (utf8 != static_cast<locale_t>(0)) return iswprint_l(static_cast<wint_t>(code_point), utf8) != 0;
  return code_point >= 0xA0 && code_point != 0x2028 && code_point != 0x2029;
}

char escape_letter(std::uint8_t byte) {
  switch (byte) {
    case '\a': return 'a';
    case '\b': return 'b';
    case '\f': return 'f';
    case '\n': return 'n';
    case '\r': return 'r';
    case '\t': return 't';
    case '\v': return 'v';
    default: return 0;
  }
}

// Printable ASCII that reads the same in double quotes as in single
// quotes, where it stands (a '#' or '~' only as the first character, a
// brace only alone).
bool same_in_double_quotes(char c, std::size_t position, std::size_t length) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case ' ': case '%': case '+': case ',': case '-': case '.': case '/': case ':': case ']': case '_':
    case '@': case '\'':
      return true;
    case '#': case '~':
      return position == 0;
    case '{': case '}':
      return length == 1;
    default:
      return false;
  }
}

}  // namespace

std::string quoted_name(std::string_view name) {
  std::string out = "'";
  bool in_escapes = false;  // within $'...'
  bool has_single_quote = false;
  bool double_quotes_fit = true;
  const auto enter_escapes = [&] {
    if (!in_escapes) out += "'$'";
    in_escapes = true;
  };
  const auto leave_escapes = [&] {
    if (in_escapes) out += "''";
    in_escapes = false;
  };
  for (std::size_t i = 0; i < name.size();) {
    const auto byte = static_cast<std::uint8_t>(name[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      leave_escapes();
      if (byte == '\'') {
        has_single_quote = true;
        out += "'\\''";
      } else {
        out += static_cast<char>(byte);
      }
      double_quotes_fit = double_quotes_fit && same_in_double_quotes(static_cast<char>(byte), i, name.size());
      ++i;
      continue;
    }
    char32_t code_point = 0;
    const std::size_t length = byte >= 0x80 ? utf8_sequence(name.substr(i), code_point) : 0;
    if (length != 0 && printable(code_point)) {
      leave_escapes();
      out.append(name.substr(i, length));
      i += length;
      continue;
    }
    double_quotes_fit = false;
    enter_escapes();
    // An undecodable or unprintable sequence goes byte by byte.
    for (std::size_t end = i + (length != 0 ? length : 1); i < end; ++i) {
      const auto escaped = static_cast<std::uint8_t>(name[i]);
      out += '\\';
      if (const char letter = escape_letter(escaped); letter != 0) {
        out += letter;
      } else {
        out += static_cast<char>('0' + (escaped >> 6));
        out += static_cast<char>('0' + ((escaped >> 3) & 7));
        out += static_cast<char>('0' + (escaped & 7));
      }
    }
  }
  out += "'";
  if (has_single_quote && double_quotes_fit) {
    // Appended: "literal" + std::string makes g++ 12 warn (-Wrestrict) in a
    // Release build about a copy that cannot overlap.
    std::string quoted = "\"";
    quoted += name;
    quoted += '"';
    return quoted;
  }
  return out;
}

}  // namespace vortanex
