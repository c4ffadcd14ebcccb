#include "numeric/number_scan.h"
#include "numeric/text.h"

namespace vortanex {

double parse_number(std::string_view text, Arithmetic arithmetic) {
  // The scan runs on a copy ended by a 0 byte, which no number contains.
  Text terminated(text);
  terminated.push_back('\0');
  return scan_number(terminated, 0, arithmetic).value;
}

}  // namespace vortanex
