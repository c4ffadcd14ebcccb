#pragma once
// What the WebAssembly build's C++ library (emscripten's libc++ 13) lacks of
// C++20 and this code uses. Included before every source of that build
// (cmake/wasm32-emscripten.cmake), nowhere else.
#include <bit>
#include <type_traits>

#if !defined(__cpp_lib_bit_cast)
namespace std {
// The compiler's own built-in, which libc++ 14 wraps the same way.
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
