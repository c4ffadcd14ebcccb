// Writes the bash completion: its template with the values each option of
// the command line takes (the option table's), one case of the template's
// value choice each, in place of the line "# option values".
//   completion_maker TEMPLATE OUTPUT
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/command_line.h"
#include "made_file.h"

namespace {

constexpr std::string_view MARKER = "# option values";

std::string value_cases(std::string_view indent) {
  std::string cases;
  for (const vortanex::CommandLineOption& option : vortanex::command_line_options()) {
    if (option.values.empty()) continue;
    // Appended piece by piece: `"literal" + std::string` makes g++ 12 warn
    // (-Wrestrict) about a copy that cannot overlap.
    cases += indent;
    cases += option.name;
    cases += ") COMPREPLY=($(compgen -W '";
    for (std::size_t i = 0; i < option.values.size(); ++i) {
      if (i > 0) cases += ' ';
      cases += option.values[i];
    }
    cases += "' -- \"$cur\")) ;;\n";
  }
  return cases;
}

std::string completion(const std::string& completion_template) {
  std::istringstream lines(completion_template);
  std::string out;
  int markers = 0;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find(MARKER);
    if (at != std::string::npos && line.find_first_not_of(' ') == at) {
      out += value_cases(std::string_view(line).substr(0, at));
      ++markers;
    } else {
      out += line + "\n";
    }
  }
  if (markers != 1) {
    throw std::runtime_error(std::string("the template must hold the line \"").append(MARKER).append("\" once"));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: completion_maker TEMPLATE OUTPUT\n");
    return 2;
  }
  return vortanex::made_file::write("completion_maker", argv[2],
                                    [&] { return completion(vortanex::made_file::whole_file(argv[1])); });
}
