#pragma once
// The presenters this build has. Compiled with the program itself (not the
// core library), since only the program links the terminal's libraries and
// knows whether the window module was built (the program loads it only
// when the window is asked about: platform/window_module_loader.h).
#include <optional>
#include <string_view>
#include <vector>

#include "app/presenter_choice.h"
#include "platform/symbol_set.h"

namespace vortanex {

// `stdin_is_terminal`: the headless presenter then reads keys from it.
// `window_scale`: the window's whole-number scale (--scale), 0 to fit.
// `symbols`: the terminal's symbol set (--symbols), none to choose.
PresenterMakers built_in_presenters(bool stdin_is_terminal, int window_scale, std::optional<SymbolSet> symbols);

// What each built-in presenter says about its own keys, for --help.
std::vector<std::string_view> built_in_key_help();

}  // namespace vortanex
