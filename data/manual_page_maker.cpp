// Writes the manual page: the program's own --help, read from the built
// program, poured into the page's template.
//   manual_page_maker PROGRAM TEMPLATE OUTPUT
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "made_file.h"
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: manual_page_maker PROGRAM TEMPLATE OUTPUT\n");
    return 2;
  }
  return vortanex::made_file::write("manual_page_maker", argv[3], [&] {
    return vortanex::manual::manual_page(vortanex::made_file::whole_file(argv[2]),
                                         vortanex::manual::read_help(help_of(argv[1])));
  });
}
