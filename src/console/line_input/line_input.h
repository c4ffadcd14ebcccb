#pragma once
#include <string>
#include <variant>
#include <vector>

#include "numeric/text.h"
#include "numeric/real.h"

namespace vortanex {

struct Runtime;

enum class FieldKind { text, real };

struct InputRequest {
  Text prompt;
  bool ask_mark = true;  // write "? " after the prompt
  bool line_end = true;  // end the output line after the reply
  std::vector<FieldKind> fields;
};

using FieldValue = std::variant<Text, Real>;

// The prompted reply: prompt, "? ", the line editor, the line end, then the
// fields; a refused reply gets "Redo from start" and the exchange again.
// Returns one value per field, only once the whole reply is accepted.
std::vector<FieldValue> input_fields(Runtime& runtime, const InputRequest& request);

}  // namespace vortanex
