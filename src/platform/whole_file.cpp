/*
 * Appends a file to the cleared string in chunks of 4096 bytes, so a failed read still leaves the
 * bytes that came before it.
 */
#include "platform/whole_file.h"

#include <cerrno>
#include <cstdio>

namespace vortanex {

bool read_whole_file(const std::string& path, std::string& bytes, int& error) {
  bytes.clear();
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) {
    error = errno;
    return false;
  }
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.append(chunk, got);
  const bool failed = std::ferror(in) != 0;
  // Taken before fclose, which may set errno itself.
  if (failed) error = errno;
  std::fclose(in);
  return !failed;
}

}  // namespace vortanex
