// Writes the manual page: the program's own --help, read from the built
// program, poured into the page's template.
//   manual_page_maker PROGRAM TEMPLATE OUTPUT
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "manual_page.h"

namespace {

// VORTANEX_RUN_UNDER, when set, is the emulator that runs a program built
// for another machine (see tools/cross-build.sh).
std::string help_of(const std::string& program) {
  const char* run_under = std::getenv("VORTANEX_RUN_UNDER");
  const std::string prefix = run_under != nullptr && *run_under != '\0' ? std::string(run_under) + " " : "";
  const std::string command = prefix + "'" + program + "' --help";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot start " + program);
  std::string help;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) help.append(buffer, n);
  if (pclose(pipe) != 0) throw std::runtime_error(program + " --help failed");
  return help;
}

std::string whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: manual_page_maker PROGRAM TEMPLATE OUTPUT\n");
    return 2;
  }
  try {
    const std::string page =
        vortanex::manual::manual_page(whole_file(argv[2]), vortanex::manual::read_help(help_of(argv[1])));
    std::ofstream out(argv[3], std::ios::binary);
    out << page;
    if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[3]);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "manual_page_maker: %s\n", failure.what());
    std::remove(argv[3]);
    return 1;
  }
  return 0;
}
