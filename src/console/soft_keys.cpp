#include <optional>

#include "console/line_input.h"
#include "console/text_console.h"
#include "runtime/runtime.h"
#include "numeric/runtime_error.h"

namespace vortanex {
namespace {

// The slot of SoftKeyTable for a key number, if the number names F1..F12.
std::optional<std::size_t> soft_key_slot(int key_number) {
  if (key_number >= 1 && key_number <= 10) return static_cast<std::size_t>(key_number - 1);
  if (key_number == 30) return 10;  // F11
  if (key_number == 31) return 11;  // F12
  return std::nullopt;
}

// Numbers of the key-trapping facility: accepted, and nothing is stored.
bool is_trap_key_number(int key_number) { return key_number >= 15 && key_number <= 26; }

}  // namespace

void define_soft_key(Runtime& runtime, int key_number, std::string_view text) {
  const std::optional<std::size_t> slot = soft_key_slot(key_number);
  if (!slot) {
    if (is_trap_key_number(key_number)) return;
    raise_runtime_error(error::ILLEGAL_FUNCTION_CALL);
  }
  ConsoleState& console = runtime.console;
  console.soft_keys.texts[*slot] = Text(text.substr(0, SoftKeyTable::MAX_LENGTH));
  if (console.key_labels_shown) show_key_labels(runtime);
}

}  // namespace vortanex
