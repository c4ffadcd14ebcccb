#include "runtime/message_table.h"

#include <array>

namespace vortanex {
namespace {

using namespace std::string_view_literals;

constexpr std::array<MessageEntry, 34> MESSAGE_TABLE{{
    {0x1003, "RETURN without GOSUB"sv},
    {0x1005, "Illegal function call"sv},
    {0x1006, "Overflow"sv},
    {0x1007, "Out of memory"sv},
    {0x1009, "Subscript out of range"sv},
    {0x100B, "Division by zero"sv},
    {0x100D, "Type mismatch"sv},
    {0x1018, "Device timeout"sv},
    {0x1019, "Device fault"sv},
    {0x101B, "Out of paper"sv},
    {0x1039, "Device I/O error"sv},
    {0x103E, "Input past end of file"sv},
    {0x1044, "Device unavailable"sv},
    {0x1046, "Permission denied"sv},
    {0x1047, "Disk not ready"sv},
    {0x1048, "Disk-media error"sv},
    {0x10FF, "Unprintable error"sv},
    {0x8000, "Redo from start"sv},
    {0x8007, "Hit any key to return to system"sv},
    {0x8008, " in "sv},
    {0x8009, " of "sv},
    {0x800A, "line "sv},
    {0x800B, "module "sv},
    {0x800C, " at address "sv},
    {0x800D, "*Break*"sv},
    {0x9007, "Out of stack space"sv},
    {0x9400, "No line number in "sv},
    {0x9800, "Requires DOS 2.10 or later"sv},
    {0x9801, "Error during run-time initialization"sv},
    {0x9802, "Out of memory"sv},
    {0x9803, "DOS memory-arena error"sv},
    {0x9804, "Far heap corrupt"sv},
    {0x9A02, "R6002\r\n- floating point not loaded\r\n"sv},
    {0x9AFF, "\r\nrun-time error "sv},
}};

}  // namespace

std::span<const MessageEntry> message_table() { return MESSAGE_TABLE; }

std::string_view message_text(MessageNumber number) {
  const MessageNumber wanted = normalize_message_number(number);
  for (const MessageEntry& entry : MESSAGE_TABLE) {
    if (entry.number == wanted) return entry.text;
  }
  return message_text(message::UNPRINTABLE_ERROR);
}

}  // namespace vortanex
