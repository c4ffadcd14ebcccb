#pragma once
#include <cstdint>

#include "platform/screen_memory.h"
#include "runtime/break_checking.h"
#include "numeric/message_number.h"
#include "numeric/runtime_error.h"
#include "runtime/saved_signal_handlers.h"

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
  SavedSignalHandlers signal_handlers;
  SavedBreakChecking break_checking;
};

}  // namespace vortanex
