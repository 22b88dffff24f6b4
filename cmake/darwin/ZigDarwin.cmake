# Cross-compiling for macOS with Zig's clang, which carries the Darwin libc headers of a recent macOS SDK
# and a libSystem.tbd, but no framework and no Objective-C runtime. Included by the toolchain file of each
# architecture after it sets FRAMEWELL_DARWIN_TARGET; scripts/cross-macos fetches Zig and builds with them.
#
# What such a build can be: the whole Mac program but its interface (no Qt for this SDK), the framework
# backends compiled against our own declarations of the calls they make (FrameworkDeclarations.h) and
# linked against text stubs of the frameworks (FrameworkStubs.cmake): it proves that every symbol is named
# and bound to its framework, never that a call does what its declaration says.
set(CMAKE_SYSTEM_NAME Darwin)
# Darwin 22 is macOS 13.
set(CMAKE_SYSTEM_VERSION 22.0)

# The compiler: Zig's own, found where scripts/cross-macos keeps it (FRAMEWELL_ZIG from the environment
# once, then in the cache: try_compile projects read this file again without the cache).
if(NOT FRAMEWELL_ZIG)
    set(FRAMEWELL_ZIG "$ENV{FRAMEWELL_ZIG}")
endif()
if(NOT FRAMEWELL_ZIG OR NOT EXISTS "${FRAMEWELL_ZIG}")
    message(FATAL_ERROR " Set FRAMEWELL_ZIG to Zig's executable (scripts/cross-macos fetches it).")
endif()
set(FRAMEWELL_ZIG "${FRAMEWELL_ZIG}" CACHE FILEPATH "Zig's executable, whose clang cross-compiles for macOS")
set(ENV{FRAMEWELL_ZIG} "${FRAMEWELL_ZIG}")
# A compiler given as a list: the program, then its first argument.
set(CMAKE_CXX_COMPILER "${FRAMEWELL_ZIG}" c++)
set(CMAKE_CXX_COMPILER_TARGET ${FRAMEWELL_DARWIN_TARGET})
set(CMAKE_OBJCXX_COMPILER "${FRAMEWELL_ZIG}" c++)
set(CMAKE_OBJCXX_COMPILER_TARGET ${FRAMEWELL_DARWIN_TARGET})
# Zig's linker writes Mach-O; archives come from LLVM's tools, which write Darwin's archive format for
# Mach-O members (GNU ar would not, and Apple's ranlib flags are not GNU's).
find_program(CMAKE_AR NAMES llvm-ar-19 llvm-ar REQUIRED)
find_program(CMAKE_RANLIB NAMES llvm-ranlib-19 llvm-ranlib REQUIRED)
# Objective-C++ wants it found, though nothing here rewrites an install name.
find_program(CMAKE_INSTALL_NAME_TOOL NAMES llvm-install-name-tool-19 llvm-install-name-tool REQUIRED)

# Apple's libc++ marks what each macOS release introduced; Zig switches that markup off, and it is
# switched back on here so that a use of what macOS 13.0 lacks (floating-point to_chars, a libc call of a
# later release) fails to compile, as it would with Apple's SDK.
set(CMAKE_CXX_FLAGS_INIT "-U_LIBCPP_HAS_NO_VENDOR_AVAILABILITY_ANNOTATIONS -Werror=unguarded-availability-new")
# Zig's driver passes "-x objective-c++" on to clang as -ObjC++ too, which clang then reports as unused.
set(CMAKE_OBJCXX_FLAGS_INIT "${CMAKE_CXX_FLAGS_INIT} -Wno-unused-command-line-argument")

# The test programs are built, never run here: nothing may run one to list its tests while building.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# The libraries found for the target are the ones of the folder below, never the host's: the host's
# /usr/include holds glibc's headers, which would hide Darwin's.
include(${CMAKE_CURRENT_LIST_DIR}/DarwinPrefix.cmake)
set(CMAKE_FIND_ROOT_PATH "${FRAMEWELL_DARWIN_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The frameworks' and the runtime's stubs, for -framework NAME and -lobjc.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-F${FRAMEWELL_DARWIN_PREFIX}/Frameworks -L${FRAMEWELL_DARWIN_PREFIX}/lib")
# What the framework backends compile against in place of Apple's headers (services/macos/AppleFrameworks.h).
set(FRAMEWELL_FRAMEWORK_DECLARATIONS "${CMAKE_CURRENT_LIST_DIR}/FrameworkDeclarations.h")

set(FRAMEWELL_PLATFORM macos CACHE STRING "Platform to build the backends for: linux or macos")
# No Qt and no Google Benchmark for this SDK.
set(FRAMEWELL_UI OFF CACHE BOOL "Build the Qt interface (tray item, popover, results window)")
set(FRAMEWELL_BENCH OFF CACHE BOOL "Build the benchmarks")
