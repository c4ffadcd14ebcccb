#pragma once
// Files for tests: whole files read and written, and scratch places under
// $TMPDIR (or /tmp) that are removed when the test is done with them.
#include <string>

namespace vortanex::testing {

// The whole file as bytes; throws std::runtime_error when it cannot be read.
std::string read_file(const std::string& path);
// Creates or truncates the file; throws std::runtime_error when that fails.
void write_file(const std::string& path, const std::string& bytes);

// A fresh, empty directory, removed with everything in it on destruction
// (unless kept, to look at after a failure).
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "vortanex");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // A name inside the directory; nothing is created.
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void keep() { keep_ = true; }

 private:
  std::string path_;
  bool keep_ = false;
};

// A fresh, empty file, removed on destruction.
class TempFile {
 public:
  explicit TempFile(const std::string& prefix = "vortanex");
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace vortanex::testing
