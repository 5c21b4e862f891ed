# Compiler settings shared by every target, and the helper that declares a module library.

add_compile_options(-Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports "'" + std::string(...) as an overlapping memcpy at -O2 (a known false
    # positive of -Wrestrict in its string inlining).
    add_compile_options(-Wno-restrict)
endif()
# The simulation runs on the server and in every client's prediction: both must compute the
# same bits, so no floating-point contraction and no fast-math anywhere.
add_compile_options(-ffp-contract=off -fno-fast-math)

if(VARENA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

set(VARENA_LIBRARY_OPTIONS "")
if(VARENA_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "VARENA_FUZZ needs clang (libFuzzer)")
    endif()
    # Coverage for the fuzzers: the libraries they drive are instrumented, each harness links
    # libFuzzer itself. Tests, tools and benchmarks need none, and build faster without it.
    list(APPEND VARENA_LIBRARY_OPTIONS -fsanitize=fuzzer-no-link)
endif()

# The standard headers most of our sources include, parsed once, precompiled, instead of once per
# file (about a third of a build's time). The libraries share one: their options are the same.
set(VARENA_COMMON_HEADERS
    <algorithm> <array> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <deque>
    <functional> <map> <memory> <optional> <set> <span> <sstream> <string> <string_view>
    <unordered_map> <utility> <vector>)
file(WRITE ${CMAKE_BINARY_DIR}/common_pch.cpp "// The libraries' precompiled header's own unit.\n")
add_library(va_common_pch OBJECT ${CMAKE_BINARY_DIR}/common_pch.cpp)
target_compile_options(va_common_pch PRIVATE ${VARENA_LIBRARY_OPTIONS})
target_precompile_headers(va_common_pch PRIVATE ${VARENA_COMMON_HEADERS})

# varena_module(<name> SOURCES <files...> [DEPS <targets...>] [SYSTEM_LIBS <libs...>])
# declares the static library va_<name> for the folder src/<name>.
function(varena_module name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SYSTEM_LIBS" ${ARGN})
    add_library(va_${name} STATIC ${ARG_SOURCES})
    target_compile_options(va_${name} PRIVATE ${VARENA_LIBRARY_OPTIONS})
    target_precompile_headers(va_${name} REUSE_FROM va_common_pch)
    target_include_directories(va_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(va_${name} PUBLIC ${ARG_DEPS} ${ARG_SYSTEM_LIBS})
endfunction()

# The modules, lowest layer first: a module uses only modules listed before it. render, sound
# and editor draw or play from small views that the client fills, so they sit below it.
set(VARENA_MODULES platform window console world game net master render sound editor server client main)

# Adds the subfolder of every module that has one (src/, tests/, bench/ and fuzz/ each keep one
# folder per module).
macro(varena_add_module_dirs)
    foreach(module ${VARENA_MODULES})
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${module}/CMakeLists.txt)
            add_subdirectory(${module})
        endif()
    endforeach()
endmacro()
