/*
 * Holds the fixed texts of the run-time's messages and finds one by its number. Each entry's
 * constructor normalizes its number at compile time, and a lookup normalizes the wanted number the
 * same way before scanning from the top. Reports join several of these texts into one line.
 */
#include "runtime/message_table.h"

#include <array>

namespace vortanex {
namespace {

using namespace std::string_view_literals;

constexpr auto MESSAGE_TABLE = std::to_array<MessageEntry>({
    {error::RETURN_WITHOUT_GOSUB, "RETURN without GOSUB"sv},
    {error::ILLEGAL_FUNCTION_CALL, "Illegal function call"sv},
    {error::OVERFLOW, "Overflow"sv},
    {error::OUT_OF_MEMORY, "Out of memory"sv},
    {error::SUBSCRIPT_OUT_OF_RANGE, "Subscript out of range"sv},
    {error::DIVISION_BY_ZERO, "Division by zero"sv},
    {error::TYPE_MISMATCH, "Type mismatch"sv},
    {message::DEVICE_TIMEOUT, "Device timeout"sv},
    {message::DEVICE_FAULT, "Device fault"sv},
    {message::OUT_OF_PAPER, "Out of paper"sv},
    {error::DEVICE_IO_ERROR, "Device I/O error"sv},
    {error::INPUT_PAST_END, "Input past end of file"sv},
    {message::DEVICE_UNAVAILABLE, "Device unavailable"sv},
    {message::PERMISSION_DENIED, "Permission denied"sv},
    {message::DISK_NOT_READY, "Disk not ready"sv},
    {message::DISK_MEDIA_ERROR, "Disk-media error"sv},
    {message::UNPRINTABLE_ERROR, "Unprintable error"sv},
    {message::REDO_FROM_START, "Redo from start"sv},
    {message::HIT_ANY_KEY, "Hit any key to return to system"sv},
    {message::IN, " in "sv},
    {message::OF, " of "sv},
    {message::LINE, "line "sv},
    {message::MODULE, "module "sv},
    {message::AT_ADDRESS, " at address "sv},
    {message::BREAK, "*Break*"sv},
    {message::OUT_OF_STACK_SPACE, "Out of stack space"sv},
    {message::NO_LINE_NUMBER_IN, "No line number in "sv},
    {message::REQUIRES_DOS_2_10, "Requires DOS 2.10 or later"sv},
    {message::RUNTIME_INIT_ERROR, "Error during run-time initialization"sv},
    {message::STARTUP_OUT_OF_MEMORY, "Out of memory"sv},
    {message::MEMORY_ARENA_ERROR, "DOS memory-arena error"sv},
    {message::FAR_HEAP_CORRUPT, "Far heap corrupt"sv},
    {message::FLOATING_POINT_NOT_LOADED, "R6002\r\n- floating point not loaded\r\n"sv},
    {message::RUN_TIME_ERROR_HEADER, "\r\nrun-time error "sv},
});

}  // namespace

// The span stays valid for the whole run, since the table has static storage and its texts are
// literals.
std::span<const MessageEntry> message_table() { return MESSAGE_TABLE; }

std::string_view message_text(MessageNumber number) {
  const MessageNumber wanted = normalize_message_number(number);
  for (const MessageEntry& entry : MESSAGE_TABLE) {
    if (entry.number == wanted) return entry.text;
  }
  // Finds the fallback's own entry by calling itself once. That entry must stay in the table, or
  // the calls would never end.
  return message_text(message::UNPRINTABLE_ERROR);
}

}  // namespace vortanex
