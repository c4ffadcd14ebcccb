#pragma once
// What the build-time makers (the manual page, the bash completion) share:
// a template read whole, and an output that is either written whole or
// not left behind.
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace vortanex::made_file {

inline std::string whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ").append(path));
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes what `make` returns to `output`; on a failure names it after
// `maker` on stderr, removes the output, and returns 1.
inline int write(const char* maker, const char* output, const std::function<std::string()>& make) {
  try {
    const std::string text = make();
    std::ofstream out(output, std::ios::binary);
    out << text;
    if (!out.flush()) throw std::runtime_error(std::string("cannot write ").append(output));
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s: %s\n", maker, failure.what());
    std::remove(output);
    return 1;
  }
  return 0;
}

}  // namespace vortanex::made_file
