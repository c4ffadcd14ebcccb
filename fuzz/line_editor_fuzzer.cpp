// Arbitrary keys into the reply editor, from an arbitrary cursor position:
// it must keep the cursor in the text window, write no cell below it (but
// the key labels) and keep the reply within 255 characters. The first two bytes
// place the cursor; then each byte is a key, 0xF0..0xFF standing for named
// keys (with Ctrl when the next byte is odd).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "console/line_input/line_editor.h"
#include "console/screen_modes.h"
#include "console/text_console.h"
#include "app/process.h"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

struct KeysExhausted {};

// Delivers nothing: every key is in the keyboard before the editor starts,
// so a wait means the script has run out.
class NoKeysPresenter : public vortanex::Presenter {
 public:
  const char* name() const override { return "fuzz"; }
  void service(vortanex::Machine&) override {}
  void wait_for_input(vortanex::Machine&, std::chrono::milliseconds) override { throw KeysExhausted{}; }
  void bell(vortanex::Machine&) override {}
  void give_back(vortanex::Machine&) override {}
};

constexpr vortanex::Key NAMED_KEYS[16] = {
    vortanex::Key::f1,   vortanex::Key::f10,   vortanex::Key::up,       vortanex::Key::down,
    vortanex::Key::left, vortanex::Key::right, vortanex::Key::home,     vortanex::Key::end,
    vortanex::Key::insert, vortanex::Key::del, vortanex::Key::page_up,  vortanex::Key::page_down,
    vortanex::Key::keypad_center, vortanex::Key::f12, vortanex::Key::left, vortanex::Key::right};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  auto process = std::make_unique<vortanex::Process>();
  process->machine.presenter = std::make_unique<NoKeysPresenter>();
  vortanex::console_startup(*process);
  vortanex::ConsoleState& console = process->console;
  console.row = 1 + data[0] % console.window_bottom;
  console.column = 1 + data[1] % (console.width + 1);  // the pending-wrap column too
  console.soft_keys.texts[0] = "1,2\r";
  console.soft_keys.texts[9] = "QUIT,0\r";
  console.soft_keys.texts[11] = "\t\x08xyz";

  for (std::size_t i = 2; i < size; ++i) {
    const std::uint8_t byte = data[i];
    if (byte == 3) continue;  // Ctrl+C ends the run
    if (byte >= 0xF0) {
      const bool ctrl = i + 1 < size && (data[i + 1] & 1) != 0;
      process->machine.keyboard.deliver(vortanex::KeyEvent::named(NAMED_KEYS[byte - 0xF0], false, ctrl));
    } else {
      process->machine.keyboard.deliver(vortanex::KeyEvent::byte(byte));
    }
  }
  process->machine.keyboard.deliver(vortanex::KeyEvent::byte(13));

  const vortanex::TextCell untouched{};
  try {
    const vortanex::Text reply = vortanex::edit_reply(*process);
    check(reply.size() <= 255);
  } catch (const KeysExhausted&) {
  }
  // The reply stays inside the text window: the key-label row below it is
  // written only by Ctrl+T.
  check(console.row >= console.window_top && console.row <= console.window_bottom);
  check(console.column >= 1 && console.column <= console.width + 1);
  const vortanex::ScreenMemory& screen = process->machine.screen;
  const int first_unwritten_row = console.key_labels_shown ? console.rows : console.rows - 1;
  for (auto cell = static_cast<std::size_t>(screen.columns * first_unwritten_row); cell < screen.cells.size(); ++cell) {
    check(screen.cells[cell] == untouched);
  }
  return 0;
}
