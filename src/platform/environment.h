#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vortanex {

// The process environment, read once at start-up, entries in their order.
struct Environment {
  std::vector<std::string> entries;  // "NAME=value"

  static Environment from_process();
  // The value of the first entry named exactly `name`, if any.
  std::optional<std::string> get(std::string_view name) const;
};

}  // namespace vortanex
