/*
 * Copies the process's variables into owned strings, so that lookups scan a snapshot and do not
 * see later changes.
 */
#include "platform/environment.h"

extern char** environ;

namespace vortanex {

Environment Environment::from_process() {
  Environment environment;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    environment.entries.emplace_back(*entry);
  }
  return environment;
}

std::optional<std::string> Environment::get(std::string_view name) const {
  for (const std::string& entry : entries) {
    // The size test keeps the index of '=' in range; the '=' test stops PATH from matching
    // "PATHS=x".
    if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
        entry[name.size()] == '=') {
      return entry.substr(name.size() + 1);
    }
  }
  return std::nullopt;
}

}  // namespace vortanex
