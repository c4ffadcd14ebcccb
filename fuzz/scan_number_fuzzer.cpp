// Arbitrary bytes into the number scan: it must end inside the text and
// within 255 characters of the start, and give a finite value or one of
// its two faults.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "numeric/number_scan.h"
#include "numeric/runtime_error.h"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

void scan_from(std::string_view text, std::size_t start) {
  try {
    const vortanex::ScanResult result = vortanex::scan_number(text, start);
    check(std::isfinite(result.value));
    check(result.end <= text.size());
    if (start <= text.size()) check(result.end >= start && result.end - start <= 255);
  } catch (const vortanex::RuntimeError& e) {
    check(e.number == vortanex::error::OVERFLOW || e.number == vortanex::error::TYPE_MISMATCH);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  scan_from(text, 0);
  if (size > 0) scan_from(text, data[0] % (size + 1));
  scan_from(text, size + 1);
  try {
    check(std::isfinite(vortanex::parse_number(text)));
  } catch (const vortanex::RuntimeError&) {
  }
  return 0;
}
