# The header-only libraries of the host (Debian's Boost, {fmt} and CLI11) for a build whose
# compiler sees only its own system headers (WebAssembly, Windows): their folders are linked
# into the build tree, and their targets stand for them.
set(KOVELO_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${KOVELO_HOST_HEADERS})
foreach(folder boost fmt CLI)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: run scripts/setup.sh")
  endif()
  file(CREATE_LINK /usr/include/${folder} ${KOVELO_HOST_HEADERS}/${folder} SYMBOLIC)
endforeach()

add_library(Boost::date_time INTERFACE IMPORTED)
target_include_directories(Boost::date_time SYSTEM INTERFACE ${KOVELO_HOST_HEADERS})
add_library(fmt::fmt-header-only INTERFACE IMPORTED)
target_include_directories(fmt::fmt-header-only SYSTEM INTERFACE ${KOVELO_HOST_HEADERS})
target_compile_definitions(fmt::fmt-header-only INTERFACE FMT_HEADER_ONLY=1)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${KOVELO_HOST_HEADERS})

# The Qt-free core for such a build, its programs in the build folder itself.
macro(kovelo_core_tree)
  set(KOVELO_CORE_ONLY ON)
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  enable_testing()
  add_subdirectory(recording)
  add_subdirectory(analysis)
  add_subdirectory(files)
  add_subdirectory(export)
endmacro()
