#pragma once
// Splitting an accepted reply into its fields and converting them.
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "console/line_input/line_input.h"
#include "numeric/floating_point.h"

namespace vortanex {

enum class FieldSeparator { comma, end, other };

struct TextFieldScan {
  Text text;
  std::size_t next = 0;  // where the next field starts (after a comma)
  FieldSeparator separator = FieldSeparator::end;
};
struct RealFieldScan {
  Real value = 0;
  std::size_t next = 0;
  FieldSeparator separator = FieldSeparator::end;
};

// A text field from `start`: quoted (up to the next double quote) or plain
// (up to the next comma, trailing blanks dropped), then its separator.
TextFieldScan scan_text_field(std::string_view reply, std::size_t start);
// A number field from `start` through scan_number and the store rule (of
// the run's arithmetic: NO87 stores -0 and tiny values as +0), then its
// separator. Raises the conversion faults ("Overflow", "Type mismatch").
RealFieldScan scan_real_field(std::string_view reply, std::size_t start, Arithmetic arithmetic = HOST_ARITHMETIC);

// The values of all fields, in order, when after every field but the last
// the separator is a comma and after the last it is the end of the reply;
// nothing otherwise. Conversion faults are raised as run-time errors.
std::optional<std::vector<FieldValue>> convert_reply(std::string_view reply, std::span<const FieldKind> kinds,
                                                     Arithmetic arithmetic = HOST_ARITHMETIC);

}  // namespace vortanex
