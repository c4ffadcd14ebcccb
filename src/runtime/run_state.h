#pragma once
#include <cstdint>

#include "platform/screen_memory.h"
#include "runtime/message_number.h"
#include "runtime/runtime_error.h"

namespace vortanex {

// What the frame around the program keeps for the end of the run.
struct RunState {
  MessageNumber current_message = 0;
  bool ending = false;
  bool input_not_console = false;
  bool output_not_console = false;
  bool display_used = false;
  DisplayStartupState display_at_startup;
  // The program statement now running (its number in code order): the
  // failing position of any operation inside it.
  CodePosition current_statement = 0;
  // Handlers and settings taken over at start-up, given back at the end.
  bool handlers_taken = false;
  bool break_checking_taken = false;
};

}  // namespace vortanex
