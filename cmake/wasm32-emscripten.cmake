# WebAssembly build with Debian's emscripten. Programs built here (the
# glyph converter) run on this machine under node, with the host's files.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR node;--no-experimental-fetch)
# zlib and libpng compiled with emcc by tools/web-build.sh.
if(VORTANEX_WEB_LIBS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${VORTANEX_WEB_LIBS})
endif()
# A run-time error is a C++ exception; WebAssembly's own exceptions keep
# the hot code free of calls out to JavaScript.
set(CMAKE_C_FLAGS_INIT "-fwasm-exceptions")
# The C++ library's gaps are filled in one header, given to every source.
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions -include ${CMAKE_CURRENT_LIST_DIR}/../src/platform/web/libcxx_gaps.h")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1")
