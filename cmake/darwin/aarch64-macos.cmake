# macOS 13 on Apple silicon, through Zig (ZigDarwin.cmake). Zig spells the target with the full version.
set(CMAKE_SYSTEM_PROCESSOR arm64)
set(FRAMEWELL_DARWIN_TARGET aarch64-macos.13.0)
include(${CMAKE_CURRENT_LIST_DIR}/ZigDarwin.cmake)
