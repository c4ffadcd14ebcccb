#pragma once
// Helpers for the line-input tests: key scripts written as text and named
// keys, and a process whose presenter notes the cursor each time the
// program waits for a key.
#include <string>
#include <variant>
#include <vector>

#include "console/line_input/line_input.h"
#include "console/screen_modes.h"
#include "console/text_console.h"
#include "support/test_process.h"

namespace vortanex::testing {

// One step of a script: characters typed, or one named key.
using KeyStep = std::variant<std::string, KeyEvent>;
using KeyScript = std::vector<KeyStep>;

inline KeyEvent named(Key key, bool shift = false, bool ctrl = false, bool alt = false) {
  return KeyEvent::named(key, shift, ctrl, alt);
}
inline KeyEvent ctrl_byte(char letter) { return KeyEvent::byte(static_cast<std::uint8_t>(letter - 'A' + 1)); }

// The hardware cursor as the program left it when it began to wait.
struct CursorAtWait {
  int row = 0;  // 1-based
  int column = 0;
  CursorShape shape = CursorShape::underline;
  bool visible = false;
};

class RecordingPresenter : public ScriptedPresenter {
 public:
  void wait_for_input(Machine& machine, std::chrono::milliseconds timeout) override {
    const ScreenMemory& s = machine.screen;
    cursors.push_back(CursorAtWait{s.cursor_row + 1, s.cursor_column + 1, s.cursor_shape, s.cursor_visible});
    ScriptedPresenter::wait_for_input(machine, timeout);
  }
  std::vector<CursorAtWait> cursors;
};

struct LineInputProcess : TestProcess {
  explicit LineInputProcess(bool output_is_console = true) : TestProcess(output_is_console) {
    auto recording = std::make_unique<RecordingPresenter>();
    recorder = recording.get();
    presenter = recording.get();
    process->machine.presenter = std::move(recording);
    console_startup(*process);
  }

  void script(const KeyScript& steps) {
    for (const KeyStep& step : steps) {
      if (const std::string* text = std::get_if<std::string>(&step)) {
        presenter->type(*text);
      } else {
        presenter->press(std::get<KeyEvent>(step));
      }
    }
  }

  std::vector<FieldValue> ask(std::string prompt, std::vector<FieldKind> kinds) {
    return input_fields(*process, InputRequest{std::move(prompt), true, true, std::move(kinds)});
  }

  RecordingPresenter* recorder = nullptr;
};

// Field values written out: texts in quotes, numbers as they are.
inline std::string describe_values(const std::vector<FieldValue>& values) {
  std::string out;
  for (const FieldValue& v : values) {
    if (!out.empty()) out += ' ';
    if (const Text* text = std::get_if<Text>(&v)) {
      out += '"' + *text + '"';
    } else {
      out += std::to_string(std::get<Real>(v));
    }
  }
  return out;
}

}  // namespace vortanex::testing
