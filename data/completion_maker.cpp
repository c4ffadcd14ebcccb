// Writes the bash completion: its template with the values each option of
// the command line takes (the option table's), one case of the template's
// value choice each, in place of the line "# option values".
//   completion_maker TEMPLATE OUTPUT
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/command_line.h"

namespace {

constexpr std::string_view MARKER = "# option values";

std::string value_cases(std::string_view indent) {
  std::string cases;
  for (const vortanex::CommandLineOption& option : vortanex::command_line_options()) {
    if (option.values.empty()) continue;
    std::string words;
    for (const std::string_view value : option.values) words += (words.empty() ? "" : " ") + std::string(value);
    cases += std::string(indent) + std::string(option.name) + ") COMPREPLY=($(compgen -W '" + words +
             "' -- \"$cur\")) ;;\n";
  }
  return cases;
}

std::string completion(std::istream& page_template) {
  std::string out;
  int markers = 0;
  for (std::string line; std::getline(page_template, line);) {
    const std::size_t at = line.find(MARKER);
    if (at != std::string::npos && line.find_first_not_of(' ') == at) {
      out += value_cases(std::string_view(line).substr(0, at));
      ++markers;
    } else {
      out += line + "\n";
    }
  }
  if (markers != 1) throw std::runtime_error("the template must hold the line \"" + std::string(MARKER) + "\" once");
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: completion_maker TEMPLATE OUTPUT\n");
    return 2;
  }
  try {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
    const std::string text = completion(in);
    std::ofstream out(argv[2], std::ios::binary);
    out << text;
    if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "completion_maker: %s\n", failure.what());
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
