#pragma once
// A presenter for tests: shows nothing; delivers a script of key events to
// the keyboard, one whenever the program waits for a key, and can deliver
// keys at a given service call while the program computes. When the
// program waits and the script is empty it throws KeysExhausted, so a test
// never hangs.
#include <cstdint>
#include <deque>
#include <map>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "platform/presenter.h"

namespace vortanex::testing {

struct KeysExhausted : std::runtime_error {
  KeysExhausted() : std::runtime_error("the test's key script ran out while the program waited") {}
};

class ScriptedPresenter : public Presenter {
 public:
  const char* name() const override { return "scripted"; }
  DisplayStartupState startup_state() const override { return startup; }
  bool supports_graphics() const override { return graphics; }

  void service(Machine& machine) override {
    ++services;
    auto it = during_run.find(services);
    if (it != during_run.end()) {
      for (const KeyEvent& e : it->second) machine.keyboard.deliver(e);
    }
  }
  void wait_for_input(Machine& machine, std::chrono::milliseconds) override {
    ++waits;
    if (script.empty()) throw KeysExhausted();
    machine.keyboard.deliver(script.front());
    script.pop_front();
  }
  void bell(Machine&) override { ++bells; }
  void give_back(Machine&) override { ++give_backs; }

  // Typing helpers.
  void type(std::string_view bytes) {
    for (char c : bytes) script.push_back(KeyEvent::byte(static_cast<std::uint8_t>(c)));
  }
  void press(KeyEvent e) { script.push_back(e); }
  // Keys delivered at the n-th service call (about every 256 program lines).
  void at_service(std::uint64_t n, KeyEvent e) { during_run[n].push_back(e); }

  DisplayStartupState startup{};
  bool graphics = true;
  std::deque<KeyEvent> script;
  std::map<std::uint64_t, std::vector<KeyEvent>> during_run;
  std::uint64_t services = 0;
  std::uint64_t waits = 0;
  std::uint64_t bells = 0;  // how often the bell reached the display
  int give_backs = 0;
};

}  // namespace vortanex::testing
