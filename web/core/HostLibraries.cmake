# The host's header-only libraries, for a compiler that sees only its own sysroot.
include(${CMAKE_SOURCE_DIR}/cmake/HostHeaders.cmake)

# C++ exceptions as WebAssembly's own, which Chromium, Firefox, Safari and Node.js run.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)
# Binaryen would otherwise inline every function called from one place, and with it the loops the
# core keeps out of line so that the engine can optimise them between calls.
add_link_options(-sBINARYEN_EXTRA_PASSES=--one-caller-inline-max-function-size=1)
# Debian's emscripten finds its JavaScript optimiser's modules where Debian's Node.js keeps them.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
