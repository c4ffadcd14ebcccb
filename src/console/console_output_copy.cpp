// The copies of console output that leave the screen: the printer echo while
// standard output is the console, or standard output itself when it is
// redirected. The echo of a reply being typed stays on the screen; line
// input writes the accepted reply again, and that copy goes out.
#include <span>

#include "console/text_console.h"
#include "runtime/runtime.h"

namespace vortanex {

void copy_console_output(Runtime& runtime, std::string_view bytes) {
  if (runtime.console.in_line_input || bytes.empty()) return;
  Machine& machine = runtime.machine;
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                           bytes.size());
  if (machine.streams.output_is_console) {
    if (runtime.console.printer_echo && !machine.printer.write(data)) {
      raise_runtime_error(error::DEVICE_IO_ERROR);
    }
  } else if (!machine.streams.write(bytes)) {
    raise_runtime_error(error::DEVICE_IO_ERROR);
  }
}

}  // namespace vortanex
