# FRAMEWELL_PLATFORM: the one choice of the operating system whose backends and app wiring are built.
# It names the folder of services/ that holds the backends (target framewell_<platform>), the two wiring
# files in app/ (the command line's, and the tray app's, which only framewell-tray links) and the
# platform's spelling of the file and process calls that POSIX leaves open (services/posix/FileCalls.h,
# services/posix/ProcessTree.h); everything else builds the same for every platform.
if(APPLE)
    set(framewell_host_platform macos)
else()
    set(framewell_host_platform linux)
endif()
set(FRAMEWELL_PLATFORM ${framewell_host_platform} CACHE STRING "Platform to build the backends for: linux or macos")
set_property(CACHE FRAMEWELL_PLATFORM PROPERTY STRINGS linux macos)

if(FRAMEWELL_PLATFORM STREQUAL "linux")
    set(FRAMEWELL_PLATFORM_WIRING LinuxWiring.cpp)
    set(FRAMEWELL_PLATFORM_TRAY_WIRING LinuxTrayWiring.cpp)
    set(FRAMEWELL_PLATFORM_FILE_CALLS ${PROJECT_SOURCE_DIR}/services/linux/kernel/LinuxFileCalls.cpp)
    set(FRAMEWELL_PLATFORM_PROCESS_TREE ${PROJECT_SOURCE_DIR}/services/linux/kernel/LinuxProcessTree.cpp)
elseif(FRAMEWELL_PLATFORM STREQUAL "macos")
    set(framewell_missing)
    if(NOT APPLE)
        list(APPEND framewell_missing
            "Apple's SDK (AppKit, CoreGraphics, ServiceManagement), which this ${CMAKE_SYSTEM_NAME} host lacks,")
    endif()
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/services/macos/CMakeLists.txt)
        list(APPEND framewell_missing "the macOS backend services/macos, which is not written yet (docs/macos.md)")
    endif()
    if(framewell_missing)
        list(JOIN framewell_missing " and " framewell_missing)
        # The leading space keeps CMake from wrapping the message: it stays one line.
        message(FATAL_ERROR " FRAMEWELL_PLATFORM=macos needs ${framewell_missing}.")
    endif()
    set(FRAMEWELL_PLATFORM_WIRING MacWiring.mm)
    set(FRAMEWELL_PLATFORM_TRAY_WIRING MacTrayWiring.mm)
    set(FRAMEWELL_PLATFORM_FILE_CALLS ${PROJECT_SOURCE_DIR}/services/macos/DarwinFileCalls.cpp)
    set(FRAMEWELL_PLATFORM_PROCESS_TREE ${PROJECT_SOURCE_DIR}/services/macos/DarwinProcessTree.cpp)
else()
    message(FATAL_ERROR "FRAMEWELL_PLATFORM is '${FRAMEWELL_PLATFORM}'; it must be linux or macos.")
endif()
set(FRAMEWELL_PLATFORM_BACKEND framewell_${FRAMEWELL_PLATFORM})
