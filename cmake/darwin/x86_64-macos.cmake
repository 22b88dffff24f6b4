# macOS 13 on Intel, through Zig (ZigDarwin.cmake). Zig spells the target with the full version.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(FRAMEWELL_DARWIN_TARGET x86_64-macos.13.0)
include(${CMAKE_CURRENT_LIST_DIR}/ZigDarwin.cmake)
