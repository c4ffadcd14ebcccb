#include <cstdio>
#include <string>

#include "numeric/floating_point.h"
#include "runtime/message_table.h"
#include "runtime/runtime.h"
#include "runtime/terminating_signals.h"
#include "runtime/termination.h"

namespace vortanex {
namespace {

// Below this the report names the line; from it on, module and address only.
constexpr MessageNumber FIRST_WITHOUT_LINE = 0x9400;

std::string address_text(std::uint16_t segment, CodePosition offset) {
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", unsigned{segment}, unsigned{offset});
  return text;
}

// " in ", the line part when a numbered line covers the statement, then
// "module VORTANEX at address SSSS:OOOO". A failure in the dialogue, which
// no numbered line covers, reads "... in module VORTANEX at address ...".
std::string location_text(const ProgramRecord& program, MessageNumber number, CodePosition position) {
  std::string text;
  if (number < FIRST_WITHOUT_LINE) {
    text += message_text(message::IN);
    if (const std::optional<int> line = find_line_number(position, program.line_table)) {
      text += message_text(message::LINE);
      text += std::to_string(*line);
      text += message_text(message::OF);
    }
  }
  text += message_text(message::MODULE);
  text += program.module_name;
  text += message_text(message::AT_ADDRESS);
  text += address_text(program.code_segment, position);
  return text;
}

}  // namespace

std::optional<int> find_line_number(CodePosition failing_statement,
                                    std::span<const LineTableEntry> table) {
  std::optional<LineTableEntry> best;
  for (const LineTableEntry& entry : table) {
    if (entry.position > failing_statement) continue;
    if (!best || entry.position > best->position ||
        (entry.position == best->position && entry.line > best->line)) {
      best = entry;
    }
  }
  if (!best) return std::nullopt;
  return best->line;
}

void report_runtime_error(Runtime& runtime, const RuntimeError& error) {
  // A terminating signal that came first ends the run as it would have at
  // the next line start; a write given up for it is no device failure.
  act_on_pending_signals(runtime);
  const MessageNumber number = error.number;
  runtime.run.current_message = number;
  reset_floating_point(runtime.numeric);
  const ConsolePort& port = runtime.console_port;
  port.direct_line_end(runtime);
  port.direct_output(runtime, message_text(number));
  if (number < message::FIRST_STARTUP_FAILURE) {
    const CodePosition position = error.position.value_or(runtime.run.current_statement);
    port.direct_output(runtime, location_text(runtime.program_record, number, position));
  }
  port.direct_line_end(runtime);
  terminate_program(runtime, 0);
}

}  // namespace vortanex
