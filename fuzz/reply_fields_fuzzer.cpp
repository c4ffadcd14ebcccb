// Arbitrary replies into the field splitter and its conversion: the first
// byte chooses the field kinds (1 to 4 of them), the rest is the reply, at
// most 255 characters as the editor allows. An accepted reply gives one
// value per field; a refused one raises only the conversion faults.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "console/line_input/reply_fields.h"
#include "numeric/runtime_error.h"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::vector<vortanex::FieldKind> kinds;
  const int count = 1 + (data[0] & 3);
  for (int i = 0; i < count; ++i) {
    kinds.push_back((data[0] >> (2 + i)) & 1 ? vortanex::FieldKind::real : vortanex::FieldKind::text);
  }
  std::string_view reply(reinterpret_cast<const char*>(data + 1), size - 1);
  if (reply.size() > 255) reply = reply.substr(0, 255);
  try {
    const auto values = vortanex::convert_reply(reply, kinds);
    if (!values) return 0;
    check(values->size() == kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      const auto& value = (*values)[i];
      if (kinds[i] == vortanex::FieldKind::real) {
        check(std::holds_alternative<vortanex::Real>(value) && std::isfinite(std::get<vortanex::Real>(value)));
      } else {
        check(std::holds_alternative<vortanex::Text>(value) && std::get<vortanex::Text>(value).size() <= reply.size());
      }
    }
  } catch (const vortanex::RuntimeError& e) {
    check(e.number == vortanex::error::OVERFLOW || e.number == vortanex::error::TYPE_MISMATCH);
  }
  return 0;
}
