/*
 * Prepares the process's descriptors and signals for the run, then ties the machine's streams to
 * descriptors 0 and 1.
 */
#include "app/stream_connection.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/standard_streams.h"

namespace vortanex {

void open_missing_standard_descriptors() {
  // open returns the lowest free number, so going upwards usually fills the gap itself; dup2
  // covers the rest.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

void ignore_write_signals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

void connect_standard_streams(Process& process, StreamKind input, StreamKind output) {
  Machine& machine = process.machine;
  const bool null_is_console = machine.presenter->null_device_is_console();
  machine.streams.input = make_fd_source(STDIN_FILENO);
  machine.streams.output = make_fd_sink(STDOUT_FILENO);
  machine.streams.input_is_console = stream_is_console(input, null_is_console);
  machine.streams.output_is_console = stream_is_console(output, null_is_console);
  // Needs a real terminal: /dev/null counted as the console leaves terminal_fd alone.
  if (input == StreamKind::terminal) process.run.break_checking.terminal_fd = STDIN_FILENO;
}

}  // namespace vortanex
