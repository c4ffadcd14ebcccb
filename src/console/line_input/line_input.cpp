#include <optional>

#include "console/line_input/line_editor.h"
#include "console/line_input/line_input.h"
#include "console/line_input/reply_fields.h"
#include "console/text_cells.h"
#include "console/text_console.h"
#include "runtime/message_table.h"
#include "runtime/runtime.h"
#include "numeric/runtime_error.h"

namespace vortanex {
namespace {

void hide_cursor(Runtime& runtime) {
  sync_hardware_cursor(runtime);
  runtime.machine.screen.cursor_visible = false;
  runtime.machine.screen.touch();
}

}  // namespace

std::vector<FieldValue> input_fields(Runtime& runtime, const InputRequest& request) {
  for (;;) {
    // The prompt continues from the cursor without a fit test.
    write_text(runtime, request.prompt);
    if (request.ask_mark) write_text(runtime, "? ");
    const Text reply = edit_reply(runtime);
    hide_cursor(runtime);
    if (request.line_end) write_line_end(runtime);

    std::optional<std::vector<FieldValue>> values;
    const std::optional<RuntimeError> fault =
        under_local_handler([&] { values = convert_reply(reply, request.fields, runtime.numeric.arithmetic); });
    if (!fault && values) return std::move(*values);

    // Refused: the fault's message if there was one, then "Redo from start"
    // and the whole exchange again from where the cursor now stands.
    if (fault) {
      write_line_end(runtime);
      write_text(runtime, message_text(fault->number));
    }
    write_line_end(runtime);
    write_text(runtime, message_text(message::REDO_FROM_START));
    write_line_end(runtime);
  }
}

}  // namespace vortanex
