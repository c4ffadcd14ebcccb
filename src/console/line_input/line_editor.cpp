#include "console/line_input/line_editor.h"

#include <array>
#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>

#include "console/line_input/reply_display.h"
#include "console/line_input/reply_line.h"
#include "console/teletype.h"
#include "console/text_cells.h"
#include "console/text_console.h"
#include "runtime/keyboard_filter.h"
#include "runtime/line_check.h"
#include "runtime/runtime.h"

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

  // The verbs of the key table.
  void type_character(const EditorKey& key) {
    if (batch_.size() >= BATCH_LIMIT) enter_batch();
    batch_.push_back(static_cast<char>(key.character));
  }
  void queue_soft_key(const EditorKey& key);
  void ignore(const EditorKey&) {}
  void ring_bell(const EditorKey&) { sound_bell(runtime_); }
  void accept(const EditorKey&);
  void toggle_insert(const EditorKey&) { reply_.insert = !reply_.insert; }
  void toggle_key_labels(const EditorKey&);
  void interrupt(const EditorKey& key);
  [[noreturn]] void stop_run(const EditorKey&);
  // An editing verb of the reply line, and its effect shown.
  template <auto verb>
  void edit(const EditorKey&) {
    show_change([this] { return (reply_.*verb)(); });
  }

 private:
  KeyEvent next_key();
  KeyEvent next_input_byte();
  void show_waiting_cursor();
  void handle(const KeyEvent& event);
  template <std::size_t... rows>
  void take(const EditorKey& key, std::index_sequence<rows...>);
  template <std::size_t row>
  void carry_out(const EditorKey& key);
  void enter_batch();
  template <typename Change>
  void show_change(Change&& change);

  Runtime& runtime_;
  ReplyDisplay display_;
  ReplyLine reply_;
  Text batch_;
  bool accepted_ = false;
};

// ---------------------------------------------------------------------------
// The keys. A key names an action; the action's row says what happens to
// the characters typed before it and to insert mode, and which verb runs.

// What happens before an action's verb runs.
enum class Before : std::uint8_t {
  nothing,      // typing: characters typed before stay in the batch
  enter_typed,  // characters typed before are entered first
  end_insert,   // characters typed before are entered, and insert mode ends
};

// A key as the table names it: a control character (the Ctrl-letter twins
// of the editing keys arrive as the same bytes), or a named key without or
// with Ctrl. Shift is not looked at.
struct KeyName {
  enum class Kind : std::uint8_t { unused, control, named, named_with_ctrl };
  Kind kind = Kind::unused;
  std::uint8_t character = 0;
  Key key = Key::none;
};

// Ctrl with a letter or one of @ [ \ ] ^ _: the character 0..31.
constexpr KeyName control(char c) {
  return KeyName{KeyName::Kind::control, static_cast<std::uint8_t>(c & 0x1F), Key::none};
}
constexpr KeyName key(Key k) { return KeyName{KeyName::Kind::named, 0, k}; }
constexpr KeyName ctrl(Key k) { return KeyName{KeyName::Kind::named_with_ctrl, 0, k}; }

constexpr KeyName ENTER = control('M');
constexpr KeyName BACKSPACE = control('H');
constexpr KeyName TAB = control('I');
constexpr KeyName ESC = control('[');
constexpr KeyName CTRL_2 = control('@');  // character 0

using Verb = void (LineEditor::*)(const EditorKey&);

constexpr std::size_t MAX_KEYS_PER_ACTION = 13;

struct ActionRow {
  EditorAction action;
  Before before;
  Verb verb;
  std::array<KeyName, MAX_KEYS_PER_ACTION> keys;
};

// One row per action, in the order of EditorAction. Besides the keys
// named here:
// - F1..F12 type their soft key; with Shift, Ctrl or Alt they ring the bell.
// - Other named keys with Alt are dropped; so is a named key without a row.
// - Characters with Alt: letters, digits, "-" and "=" ring the bell, the
//   others are dropped. Shift+Tab rings the bell.
// - Every other character without a row, 32..255 included, is plain.
constexpr ActionRow ACTIONS[] = {
    {EditorAction::plain, Before::nothing, &LineEditor::type_character, {}},
    {EditorAction::accept, Before::end_insert, &LineEditor::accept, {ENTER}},
    {EditorAction::backspace, Before::enter_typed, &LineEditor::edit<&ReplyLine::delete_before_cursor>,
     {BACKSPACE}},
    {EditorAction::delete_at_cursor, Before::enter_typed, &LineEditor::edit<&ReplyLine::delete_at_cursor>,
     {key(Key::del), ctrl(Key::del)}},
    {EditorAction::tab, Before::enter_typed, &LineEditor::edit<&ReplyLine::enter_tab>, {TAB}},
    {EditorAction::toggle_insert, Before::enter_typed, &LineEditor::toggle_insert,
     {control('R'), key(Key::insert), ctrl(Key::insert)}},
    {EditorAction::delete_all, Before::end_insert, &LineEditor::edit<&ReplyLine::delete_all>,
     {ESC, control('U')}},
    {EditorAction::left, Before::end_insert, &LineEditor::edit<&ReplyLine::move_left>,
     {control(']'), key(Key::left)}},
    {EditorAction::right, Before::end_insert, &LineEditor::edit<&ReplyLine::move_right>,
     {control('\\'), key(Key::right)}},
    {EditorAction::home, Before::end_insert, &LineEditor::edit<&ReplyLine::move_home>,
     {control('K'), key(Key::home)}},
    {EditorAction::end, Before::end_insert, &LineEditor::edit<&ReplyLine::move_end>,
     {control('N'), key(Key::end)}},
    {EditorAction::word_left, Before::end_insert, &LineEditor::edit<&ReplyLine::word_left>,
     {control('B'), ctrl(Key::left)}},
    {EditorAction::word_right, Before::end_insert, &LineEditor::edit<&ReplyLine::word_right>,
     {control('F'), ctrl(Key::right)}},
    {EditorAction::delete_to_end, Before::end_insert, &LineEditor::edit<&ReplyLine::delete_to_end>,
     {control('E'), ctrl(Key::end)}},
    {EditorAction::line_feed, Before::end_insert, &LineEditor::ignore, {control('J')}},
    {EditorAction::toggle_key_labels, Before::enter_typed, &LineEditor::toggle_key_labels, {control('T')}},
    {EditorAction::interrupt, Before::end_insert, &LineEditor::interrupt, {control('C')}},
    {EditorAction::break_key, Before::end_insert, &LineEditor::stop_run, {ctrl(Key::scroll_lock)}},
    {EditorAction::soft_key, Before::nothing, &LineEditor::queue_soft_key, {}},
    {EditorAction::bell, Before::enter_typed, &LineEditor::ring_bell,
     {CTRL_2, control('G'), control('L'), control('^'), control('_'), key(Key::up), key(Key::down),
      key(Key::page_up), ctrl(Key::page_up), key(Key::page_down), ctrl(Key::page_down), ctrl(Key::home),
      ctrl(Key::print_screen)}},
    {EditorAction::drop, Before::nothing, &LineEditor::ignore,
     {ctrl(Key::up), ctrl(Key::down), key(Key::print_screen), key(Key::scroll_lock)}},
};

constexpr bool rows_in_action_order() {
  for (std::size_t i = 0; i < std::size(ACTIONS); ++i) {
    if (static_cast<std::size_t>(ACTIONS[i].action) != i) return false;
  }
  return std::size(ACTIONS) == static_cast<std::size_t>(EditorAction::drop) + 1;
}
static_assert(rows_in_action_order(), "one row per action, in the order of EditorAction");

// The table turned round: the action of each key, looked up by the key.
constexpr std::size_t NAMED_KEY_COUNT = static_cast<std::size_t>(Key::alt) + 1;

struct KeyActions {
  std::array<EditorAction, 32> control{};
  std::array<EditorAction, NAMED_KEY_COUNT> named{};
  std::array<EditorAction, NAMED_KEY_COUNT> named_with_ctrl{};
};

// Fails to compile when a key stands in two rows.
constexpr KeyActions key_actions_from_table() {
  KeyActions actions;
  actions.control.fill(EditorAction::plain);
  actions.named.fill(EditorAction::drop);
  actions.named_with_ctrl.fill(EditorAction::drop);
  std::array<bool, 32> control_seen{};
  std::array<bool, NAMED_KEY_COUNT> named_seen{};
  std::array<bool, NAMED_KEY_COUNT> named_with_ctrl_seen{};
  for (const ActionRow& row : ACTIONS) {
    for (const KeyName& name : row.keys) {
      EditorAction* slot = nullptr;
      bool* seen = nullptr;
      const auto index = static_cast<std::size_t>(name.key);
      switch (name.kind) {
        case KeyName::Kind::unused:
          continue;
        case KeyName::Kind::control:
          slot = &actions.control[name.character];
          seen = &control_seen[name.character];
          break;
        case KeyName::Kind::named:
          slot = &actions.named[index];
          seen = &named_seen[index];
          break;
        case KeyName::Kind::named_with_ctrl:
          slot = &actions.named_with_ctrl[index];
          seen = &named_with_ctrl_seen[index];
          break;
      }
      if (*seen) throw "a key stands in two rows of the key table";
      *seen = true;
      *slot = row.action;
    }
  }
  return actions;
}

constexpr KeyActions KEY_ACTIONS = key_actions_from_table();

constexpr EditorKey action_only(EditorAction action) { return EditorKey{action, 0, 0}; }

bool alt_character_rings(std::uint8_t c) { return is_word_character(static_cast<char>(c)) || c == '-' || c == '='; }

}  // namespace

EditorKey classify_key(const KeyEvent& key) {
  if (key.is_character()) {
    const std::uint8_t c = key.character;
    if (key.alt) return action_only(alt_character_rings(c) ? EditorAction::bell : EditorAction::drop);
    if (c >= KEY_ACTIONS.control.size()) return EditorKey{EditorAction::plain, c, 0};
    if (c == TAB.character && key.shift) return action_only(EditorAction::bell);
    const EditorAction action = KEY_ACTIONS.control[c];
    return action == EditorAction::plain ? EditorKey{EditorAction::plain, c, 0} : action_only(action);
  }
  if (const int f = function_key_number(key.key); f != 0) {
    if (key.shift || key.ctrl || key.alt) return action_only(EditorAction::bell);
    return EditorKey{EditorAction::soft_key, 0, f};
  }
  if (key.alt) return action_only(EditorAction::drop);
  const auto index = static_cast<std::size_t>(key.key);
  return action_only(key.ctrl ? KEY_ACTIONS.named_with_ctrl[index] : KEY_ACTIONS.named[index]);
}

namespace {

// ---------------------------------------------------------------------------
// The editor.

void LineEditor::handle(const KeyEvent& event) {
  take(classify_key(event), std::make_index_sequence<std::size(ACTIONS)>{});
}

// The key's row, found among all rows of the table. Expanded at compile
// time, so that each row's steps are known where it is carried out (typing
// is the editor's hot path).
template <std::size_t... rows>
void LineEditor::take(const EditorKey& key, std::index_sequence<rows...>) {
  (void)((key.action == ACTIONS[rows].action && (carry_out<rows>(key), true)) || ...);
}

template <std::size_t row>
void LineEditor::carry_out(const EditorKey& key) {
  constexpr ActionRow ACTION = ACTIONS[row];
  if constexpr (ACTION.before != Before::nothing) enter_batch();
  if constexpr (ACTION.before == Before::end_insert) reply_.insert = false;
  (this->*ACTION.verb)(key);
}

KeyEvent LineEditor::next_key() {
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
// are ignored, and the end of the input is "Input past end of file". A byte
// runs no program line of its own, so it costs no time of the pace: the
// lines that act on it keep to the pace at their line starts.
KeyEvent LineEditor::next_input_byte() {
  for (;;) {
    service_presenter(runtime_);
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
void LineEditor::show_waiting_cursor() {
  ScreenMemory& screen = runtime_.machine.screen;
  sync_hardware_cursor(runtime_);
  screen.cursor_shape = reply_.insert ? CursorShape::lower_half : CursorShape::underline;
  screen.cursor_visible = !screen.is_graphics();
  screen.touch();
}

void LineEditor::queue_soft_key(const EditorKey& key) {
  ConsoleState& console = runtime_.console;
  console.pending_soft_key = console.soft_keys.texts[static_cast<std::size_t>(key.function_key - 1)];
}

void LineEditor::toggle_key_labels(const EditorKey&) {
  runtime_.console.key_labels_shown = !runtime_.console.key_labels_shown;
  show_key_labels(runtime_);
}

void LineEditor::interrupt(const EditorKey& key) {
  reply_.move_end();
  display_.place_cursor(reply_.cursor);
  stop_run(key);
}

void LineEditor::stop_run(const EditorKey&) {
  runtime_.console.in_line_input = false;
  break_run(runtime_);
}

// Runs a change of the reply and shows its effect; a change that answers
// false was refused (the reply would pass 255 characters) and rings the
// bell.
template <typename Change>
void LineEditor::show_change(Change&& change) {
  const Text before = reply_.text;
  if constexpr (std::is_same_v<decltype(change()), bool>) {
    if (!change()) sound_bell(runtime_);
  } else {
    change();
  }
  display_.show(before, reply_);
}

void LineEditor::enter_batch() {
  if (batch_.empty()) return;
  const Text characters = std::move(batch_);
  batch_.clear();
  show_change([&] { return reply_.enter_characters(characters); });
}

// The reply from the cursor on is written again (all of it when a copy
// leaves the screen), then the cursor goes back where Enter found it.
void LineEditor::accept(const EditorKey&) {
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

}  // namespace

Text edit_reply(Runtime& runtime) {
  const InLineInput in_line_input(runtime);
  return LineEditor(runtime).run();
}

}  // namespace vortanex
