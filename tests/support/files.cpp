/*
 * Reads and writes whole files in binary mode and makes scratch places with mkdtemp and mkstemp.
 * Both scratch classes first put a pattern in path_; the system call then overwrites its X's in
 * place, so path_ is the real name only once the constructor body has run.
 */
#include "support/files.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace vortanex::testing {
namespace {

// With TMPDIR unset or empty, prefix "vortanex" gives /tmp/vortanex-XXXXXX; the six X's must come
// last.
std::string scratch_pattern(const std::string& prefix) {
  const char* base = std::getenv("TMPDIR");
  return std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + prefix + "-XXXXXX";
}

}  // namespace

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Closing flushes the buffer, so a write that fails only then is still seen by the test below.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

TempDir::TempDir(const std::string& prefix) : path_(scratch_pattern(prefix)) {
  if (::mkdtemp(path_.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp " + path_);
}

TempDir::~TempDir() {
  if (keep_) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

TempFile::TempFile(const std::string& prefix) : path_(scratch_pattern(prefix)) {
  const int fd = ::mkstemp(path_.data());
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "mkstemp " + path_);
  ::close(fd);
}

TempFile::~TempFile() { ::unlink(path_.c_str()); }

}  // namespace vortanex::testing
