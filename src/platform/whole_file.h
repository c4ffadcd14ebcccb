#pragma once
#include <string>

namespace vortanex {

// The whole file's bytes, read with stdio (iostreams would add about a
// third to the WebAssembly build). False, with `error` the errno, when it
// cannot be opened or read.
bool read_whole_file(const std::string& path, std::string& bytes, int& error);

}  // namespace vortanex
