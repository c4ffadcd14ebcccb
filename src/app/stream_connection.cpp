#include "app/stream_connection.h"

#include <unistd.h>

#include "platform/standard_streams.h"

namespace vortanex {

void connect_standard_streams(Process& process, StreamKind input, StreamKind output) {
  Machine& machine = process.machine;
  const bool null_is_console = machine.presenter->null_device_is_console();
  machine.streams.input = make_fd_source(STDIN_FILENO);
  machine.streams.output = make_fd_sink(STDOUT_FILENO);
  machine.streams.input_is_console = stream_is_console(input, null_is_console);
  machine.streams.output_is_console = stream_is_console(output, null_is_console);
  if (input == StreamKind::terminal) process.run.break_checking.terminal_fd = STDIN_FILENO;
}

}  // namespace vortanex
