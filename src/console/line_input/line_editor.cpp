#include "console/line_input/line_editor.h"

#include <optional>
#include <type_traits>

#include "console/line_input/editor_keys.h"
#include "console/line_input/reply_display.h"
#include "console/line_input/reply_line.h"
#include "console/teletype.h"
#include "console/text_cells.h"
#include "console/text_console.h"
#include "runtime/line_check.h"
#include "runtime/runtime.h"
#include "runtime/keyboard_filter.h"

namespace vortanex {
namespace {

// Plain characters that have arrived are entered together, with one
// screen update.
constexpr std::size_t BATCH_LIMIT = 16;

// While the reply is typed its echo stays on the screen; the console copies
// nothing of it to the printer or to a redirected standard output. The
// machine knows that keys are typed text now.
class InLineInput {
 public:
  explicit InLineInput(Runtime& runtime) : console_(runtime.console), machine_(runtime.machine) {
    console_.in_line_input = true;
    machine_.typing_reply = true;
  }
  ~InLineInput() {
    console_.in_line_input = false;
    machine_.typing_reply = false;
  }
  InLineInput(const InLineInput&) = delete;
  InLineInput& operator=(const InLineInput&) = delete;

 private:
  ConsoleState& console_;
  Machine& machine_;
};

class LineEditor {
 public:
  explicit LineEditor(Runtime& runtime) : runtime_(runtime), display_(runtime) {}

  Text run() {
    display_.place_cursor(0);
    while (!accepted_) handle(next_key());
    return reply_.text;
  }

 private:
  KeyEvent next_key() {
    Text& pending = runtime_.console.pending_soft_key;
    if (!pending.empty()) {
      const auto c = static_cast<std::uint8_t>(pending.front());
      pending.erase(0, 1);
      return KeyEvent::byte(c);
    }
    if (!runtime_.machine.streams.input_is_console) return next_input_byte();
    if (std::optional<KeyEvent> key = poll_key(runtime_)) return *key;
    enter_batch();
    show_waiting_cursor();
    return wait_for_key(runtime_);
  }

  // Standard input that is not the console: one byte per key; line feeds
  // are ignored, and the end of the input is "Input past end of file".
  KeyEvent next_input_byte() {
    for (;;) {
      service_machine(runtime_);
      poll_special_keys(runtime_);
      ByteSource* input = runtime_.machine.streams.input.get();
      const std::optional<std::uint8_t> byte = input ? input->read_byte() : std::nullopt;
      if (!byte) {
        enter_batch();
        raise_runtime_error(error::INPUT_PAST_END);
      }
      if (*byte != '\n') return KeyEvent::byte(*byte);
    }
  }

  // The cursor is shown while the editor waits: an underline when typing
  // overwrites, the lower half of the cell when it inserts.
  void show_waiting_cursor() {
    ScreenMemory& screen = runtime_.machine.screen;
    sync_hardware_cursor(runtime_);
    screen.cursor_shape = reply_.insert ? CursorShape::lower_half : CursorShape::underline;
    screen.cursor_visible = !screen.is_graphics();
    screen.touch();
  }

  void handle(const KeyEvent& event) {
    const EditorKey key = classify_key(event);
    switch (key.action) {
      case EditorAction::drop:
        return;
      case EditorAction::soft_key: {
        const Text& text = runtime_.console.soft_keys.texts[static_cast<std::size_t>(key.function_key - 1)];
        runtime_.console.pending_soft_key = text;
        return;
      }
      case EditorAction::plain:
        if (batch_.size() >= BATCH_LIMIT) enter_batch();
        batch_.push_back(static_cast<char>(key.character));
        return;
      default:
        break;
    }
    enter_batch();
    if (switches_insert_off(key.action)) reply_.insert = false;
    act(key.action);
  }

  void act(EditorAction action) {
    switch (action) {
      case EditorAction::accept: return accept();
      case EditorAction::backspace: return edit([this] { reply_.delete_before_cursor(); });
      case EditorAction::delete_at_cursor: return edit([this] { reply_.delete_at_cursor(); });
      case EditorAction::tab: return edit([this] { return reply_.enter_tab(); });
      case EditorAction::toggle_insert: reply_.insert = !reply_.insert; return;
      case EditorAction::delete_all: return edit([this] { reply_.delete_all(); });
      case EditorAction::left: return edit([this] { reply_.move_left(); });
      case EditorAction::right: return edit([this] { return reply_.move_right(); });
      case EditorAction::home: return edit([this] { reply_.move_home(); });
      case EditorAction::end: return edit([this] { reply_.move_end(); });
      case EditorAction::word_left: return edit([this] { reply_.word_left(); });
      case EditorAction::word_right: return edit([this] { reply_.word_right(); });
      case EditorAction::delete_to_end: return edit([this] { reply_.delete_to_end(); });
      case EditorAction::line_feed: return;
      case EditorAction::toggle_key_labels:
        runtime_.console.key_labels_shown = !runtime_.console.key_labels_shown;
        show_key_labels(runtime_);
        return;
      case EditorAction::interrupt:
        reply_.move_end();
        display_.place_cursor(reply_.cursor);
        [[fallthrough]];
      case EditorAction::break_key:
        runtime_.console.in_line_input = false;
        break_run(runtime_);
      case EditorAction::bell: return sound_bell(runtime_);
      case EditorAction::plain:
      case EditorAction::soft_key:
      case EditorAction::drop:
        return;
    }
  }

  // Runs an editing verb and shows its effect; a verb that answers false
  // was refused (the reply would pass 255 characters) and rings the bell.
  template <typename Verb>
  void edit(Verb&& verb) {
    const Text before = reply_.text;
    if constexpr (std::is_same_v<decltype(verb()), bool>) {
      if (!verb()) sound_bell(runtime_);
    } else {
      verb();
    }
    display_.show(before, reply_);
  }

  void enter_batch() {
    if (batch_.empty()) return;
    const Text characters = std::move(batch_);
    batch_.clear();
    edit([&] { return reply_.enter_characters(characters); });
  }

  // The reply from the cursor on is written again (all of it when a copy
  // leaves the screen), then the cursor goes back where Enter found it.
  void accept() {
    ConsoleState& console = runtime_.console;
    const int row = console.row;
    const int column = console.column;
    const bool copied = console.printer_echo || !runtime_.machine.streams.output_is_console;
    console.in_line_input = false;
    display_.rewrite_from(reply_.text, copied ? 0 : reply_.cursor);
    console.row = row;
    console.column = column;
    sync_hardware_cursor(runtime_);
    runtime_.machine.screen.cursor_shape = CursorShape::underline;
    accepted_ = true;
  }

  Runtime& runtime_;
  ReplyDisplay display_;
  ReplyLine reply_;
  Text batch_;
  bool accepted_ = false;
};

}  // namespace

Text edit_reply(Runtime& runtime) {
  const InLineInput in_line_input(runtime);
  return LineEditor(runtime).run();
}

}  // namespace vortanex
