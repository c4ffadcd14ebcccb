/*
 * Orders, makes and joins byte strings; char_to_text and concat_text check their limits before
 * building a result.
 */
#include "console/text_helpers.h"

#include <algorithm>

namespace vortanex {

Ordering compare_text(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    // Plain char may be signed: without the casts byte 200 could turn negative and sort before 'A'
    // (65).
    const auto left = static_cast<unsigned char>(a[i]);
    const auto right = static_cast<unsigned char>(b[i]);
    if (left != right) return left < right ? Ordering::less : Ordering::greater;
  }
  if (a.size() == b.size()) return Ordering::equal;
  return a.size() < b.size() ? Ordering::less : Ordering::greater;
}

Text char_to_text(int code) {
  if (code < 0 || code > 255) raise_runtime_error(error::ILLEGAL_FUNCTION_CALL);
  return Text(1, static_cast<char>(code));
}

Text concat_text(std::string_view a, std::string_view b) {
  // A sum of exactly MAX_TEXT_LENGTH still passes; two empty texts give an empty result.
  if (a.size() + b.size() > MAX_TEXT_LENGTH) raise_runtime_error(error::ILLEGAL_FUNCTION_CALL);
  Text result;
  result.reserve(a.size() + b.size());
  result.append(a);
  result.append(b);
  return result;
}

}  // namespace vortanex
