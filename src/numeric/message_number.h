#pragma once
#include <cstdint>
#include <string_view>

namespace vortanex {

// 16 bits: the high byte is the class, the low byte the index within it.
// Error numbers 1 to 255 stand for class 0x10 (0x1000 plus the number).
using MessageNumber = std::uint16_t;

// Error numbers as the program's operations raise them.
namespace error {
inline constexpr MessageNumber RETURN_WITHOUT_GOSUB = 3;
inline constexpr MessageNumber ILLEGAL_FUNCTION_CALL = 5;
inline constexpr MessageNumber OVERFLOW = 6;
inline constexpr MessageNumber OUT_OF_MEMORY = 7;
inline constexpr MessageNumber SUBSCRIPT_OUT_OF_RANGE = 9;
inline constexpr MessageNumber DIVISION_BY_ZERO = 11;
inline constexpr MessageNumber TYPE_MISMATCH = 13;
inline constexpr MessageNumber DEVICE_IO_ERROR = 57;
inline constexpr MessageNumber INPUT_PAST_END = 62;
}  // namespace error

// A number below 0x100 is an error number: 0x1000 plus it.
constexpr MessageNumber normalize_message_number(MessageNumber number) {
  return number < 0x100 ? static_cast<MessageNumber>(0x1000 + number) : number;
}

// Every other message by its number (the errors above stand in the message
// table by theirs; see normalize_message_number).
namespace message {
inline constexpr MessageNumber DEVICE_TIMEOUT = 0x1018;
inline constexpr MessageNumber DEVICE_FAULT = 0x1019;
inline constexpr MessageNumber OUT_OF_PAPER = 0x101B;
inline constexpr MessageNumber DEVICE_UNAVAILABLE = 0x1044;
inline constexpr MessageNumber PERMISSION_DENIED = 0x1046;
inline constexpr MessageNumber DISK_NOT_READY = 0x1047;
inline constexpr MessageNumber DISK_MEDIA_ERROR = 0x1048;
inline constexpr MessageNumber UNPRINTABLE_ERROR = 0x10FF;
inline constexpr MessageNumber REDO_FROM_START = 0x8000;
inline constexpr MessageNumber HIT_ANY_KEY = 0x8007;
inline constexpr MessageNumber IN = 0x8008;
inline constexpr MessageNumber OF = 0x8009;
inline constexpr MessageNumber LINE = 0x800A;
inline constexpr MessageNumber MODULE = 0x800B;
inline constexpr MessageNumber AT_ADDRESS = 0x800C;
inline constexpr MessageNumber BREAK = 0x800D;
inline constexpr MessageNumber OUT_OF_STACK_SPACE = 0x9007;
inline constexpr MessageNumber NO_LINE_NUMBER_IN = 0x9400;
// From here on, the failures of start-up and of the lowest layer, which come
// before the program's first line: their report names no place, and the end
// has no prompt to show and no display to give back.
inline constexpr MessageNumber FIRST_STARTUP_FAILURE = 0x9800;
inline constexpr MessageNumber REQUIRES_DOS_2_10 = FIRST_STARTUP_FAILURE;
inline constexpr MessageNumber RUNTIME_INIT_ERROR = 0x9801;
inline constexpr MessageNumber STARTUP_OUT_OF_MEMORY = 0x9802;
inline constexpr MessageNumber MEMORY_ARENA_ERROR = 0x9803;
inline constexpr MessageNumber FAR_HEAP_CORRUPT = 0x9804;
inline constexpr MessageNumber FLOATING_POINT_NOT_LOADED = 0x9A02;
inline constexpr MessageNumber RUN_TIME_ERROR_HEADER = 0x9AFF;
}  // namespace message

}  // namespace vortanex
