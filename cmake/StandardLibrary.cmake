# FRAMEWELL_LIBCXX: whether the C++ compiler builds against LLVM's libc++ (the Mac's standard library
# family), found from the compiler and flags as configured, e.g. CXX=clang++-19 with
# CMAKE_CXX_FLAGS=-stdlib=libc++ and CMAKE_EXE_LINKER_FLAGS=-stdlib=libc++.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles([=[
#include <version>
#ifndef _LIBCPP_VERSION
#error not libc++
#endif
int main() { return 0; }
]=] FRAMEWELL_LIBCXX)

# Debian's GoogleTest libraries are built against libstdc++, so a libc++ build cannot link them: it compiles
# GoogleTest from the sources that Debian's googletest package installs, with the same compiler and flags
# (each library's one-file form, so that no C compiler is needed as GoogleTest's own CMake files want).
# Either way the targets are GTest::gtest, GTest::gmock and GTest::gtest_main.
function(framewell_find_googletest)
    if(NOT FRAMEWELL_LIBCXX)
        find_package(GTest REQUIRED)
        return()
    endif()
    set(FRAMEWELL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
        "GoogleTest sources for a libc++ build (Debian package googletest)")
    set(gtest ${FRAMEWELL_GOOGLETEST_SOURCE}/googletest)
    set(gmock ${FRAMEWELL_GOOGLETEST_SOURCE}/googlemock)
    if(NOT EXISTS ${gtest}/src/gtest-all.cc OR NOT EXISTS ${gmock}/src/gmock-all.cc)
        message(FATAL_ERROR "A libc++ build compiles GoogleTest from source, and ${FRAMEWELL_GOOGLETEST_SOURCE} "
                            "has none: install Debian's googletest or set FRAMEWELL_GOOGLETEST_SOURCE.")
    endif()
    add_library(framewell_googletest STATIC EXCLUDE_FROM_ALL ${gtest}/src/gtest-all.cc ${gmock}/src/gmock-all.cc)
    target_include_directories(framewell_googletest SYSTEM PUBLIC ${gtest}/include ${gmock}/include
        PRIVATE ${gtest} ${gmock})
    target_link_libraries(framewell_googletest PUBLIC Threads::Threads)
    # Someone else's code: its warnings are not ours to fix.
    target_compile_options(framewell_googletest PRIVATE -w)
    add_library(framewell_googletest_main STATIC EXCLUDE_FROM_ALL ${gtest}/src/gtest_main.cc)
    target_link_libraries(framewell_googletest_main PUBLIC framewell_googletest)
    add_library(GTest::gtest ALIAS framewell_googletest)
    add_library(GTest::gmock ALIAS framewell_googletest)
    add_library(GTest::gtest_main ALIAS framewell_googletest_main)
endfunction()
