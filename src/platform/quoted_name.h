#pragma once
// Names from the user (file names, display names, environment values) in
// our messages, quoted as coreutils quotes file names in its diagnostics
// (its shell-escape-always style, as in a UTF-8 locale): 'name' in single
// quotes, a control or undecodable byte as $'\n' or $'\033' outside them,
// a single quote as '\'' (or the whole in double quotes when nothing else
// needs care). The result is one word for a shell, and no byte of it
// reaches a terminal as a control.
#include <string>
#include <string_view>

namespace vortanex {

std::string quoted_name(std::string_view name);

}  // namespace vortanex
