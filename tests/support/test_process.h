#pragma once
// A whole process on the scripted presenter, with standard output captured.
#include <memory>
#include <string>

#include "platform/standard_streams.h"
#include "app/process.h"
#include "support/scripted_presenter.h"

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
  std::string row_text(int r) const {
    const ScreenMemory& s = process->machine.screen;
    std::string out;
    for (int c = 0; c < s.columns; ++c) out.push_back(static_cast<char>(s.cell(r - 1, c).character));
    return out;
  }
  // The same without trailing blanks.
  std::string row(int r) const {
    std::string t = row_text(r);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  }
};

}  // namespace vortanex::testing
