#pragma once
// A whole process on the scripted presenter, with standard output captured.
#include <memory>
#include <string>

#include "platform/standard_streams.h"
#include "app/process.h"
#include "support/scripted_presenter.h"
#include "support/screen_text.h"

namespace vortanex::testing {

struct TestProcess {
  std::unique_ptr<Process> process = std::make_unique<Process>();
  ScriptedPresenter* presenter = nullptr;
  std::string stdout_bytes;

  // Both standard streams are the console unless `stdin_bytes` is given
  // (then standard input is redirected and read from them).
  explicit TestProcess(bool output_is_console = true) {
    auto scripted = std::make_unique<ScriptedPresenter>();
    presenter = scripted.get();
    Machine& m = process->machine;
    m.presenter = std::move(scripted);
    m.streams.output = std::make_unique<StringSink>(stdout_bytes);
    m.streams.output_is_console = output_is_console;
    m.streams.input_is_console = true;
  }
  void redirect_input(std::string stdin_bytes) {
    process->machine.streams.input = std::make_unique<StringSource>(std::move(stdin_bytes));
    process->machine.streams.input_is_console = false;
  }

  Process& operator*() { return *process; }
  Process* operator->() { return process.get(); }
  ScreenMemory& screen() { return process->machine.screen; }

  // Row r (1-based) of the text screen as characters.
  std::string row_text(int r) const { return row_characters(process->machine.screen, r); }
  // The same without trailing blanks.
  std::string row(int r) const { return text_row(process->machine.screen, r); }
};

}  // namespace vortanex::testing
