# FRAMEWELL_PLATFORM: the one choice of the operating system whose backends and app wiring are built.
# It names the folder of services/ that holds the backends (target framewell_<platform>), the files in app/
# that are the platform's (the command line's wiring and tray launcher, and the tray app's wiring, which
# only framewell-tray links) and the platform's spelling of the file, process and thread calls that POSIX
# leaves open (services/posix/FileCalls.h, ProcessTree.h, BackgroundThread.h); everything else builds the
# same for every platform.
if(APPLE)
    set(framewell_host_platform macos)
else()
    set(framewell_host_platform linux)
endif()
set(FRAMEWELL_PLATFORM ${framewell_host_platform} CACHE STRING "Platform to build the backends for: linux or macos")
set_property(CACHE FRAMEWELL_PLATFORM PROPERTY STRINGS linux macos)

if(FRAMEWELL_PLATFORM STREQUAL "linux")
    set(FRAMEWELL_PLATFORM_WIRING LinuxWiring.cpp)
    set(FRAMEWELL_PLATFORM_TRAY_LAUNCHER TrayLauncher.cpp)
    set(FRAMEWELL_PLATFORM_TRAY_WIRING LinuxTrayWiring.cpp)
    set(FRAMEWELL_PLATFORM_FILE_CALLS ${PROJECT_SOURCE_DIR}/services/linux/kernel/LinuxFileCalls.cpp)
    set(FRAMEWELL_PLATFORM_PROCESS_TREE ${PROJECT_SOURCE_DIR}/services/linux/kernel/LinuxProcessTree.cpp)
    set(FRAMEWELL_PLATFORM_BACKGROUND_THREAD ${PROJECT_SOURCE_DIR}/services/linux/kernel/LinuxBackgroundThread.cpp)
elseif(FRAMEWELL_PLATFORM STREQUAL "macos")
    # The leading space keeps CMake from wrapping a message: each stays one line.
    if(NOT APPLE)
        message(FATAL_ERROR " FRAMEWELL_PLATFORM=macos needs Apple's SDK (AppKit, CoreGraphics, \
ServiceManagement), which this ${CMAKE_SYSTEM_NAME} host lacks; scripts/cross-macos builds and links the Mac \
program against stubs of them.")
    endif()
    set(FRAMEWELL_PLATFORM_WIRING MacWiring.cpp)
    set(FRAMEWELL_PLATFORM_TRAY_LAUNCHER MacTrayLauncher.cpp)
    # The tray app's wiring (MacTrayWiring.mm) is not written yet (docs/macos.md): the interface and its
    # tests build, framewell-tray does not, and framewell's tray mode says that the app is missing.
    set(FRAMEWELL_PLATFORM_TRAY_WIRING)
    set(FRAMEWELL_PLATFORM_FILE_CALLS ${PROJECT_SOURCE_DIR}/services/macos/DarwinFileCalls.cpp)
    set(FRAMEWELL_PLATFORM_PROCESS_TREE ${PROJECT_SOURCE_DIR}/services/macos/DarwinProcessTree.cpp)
    set(FRAMEWELL_PLATFORM_BACKGROUND_THREAD ${PROJECT_SOURCE_DIR}/services/macos/DarwinBackgroundThread.cpp)
else()
    message(FATAL_ERROR "FRAMEWELL_PLATFORM is '${FRAMEWELL_PLATFORM}'; it must be linux or macos.")
endif()
set(FRAMEWELL_PLATFORM_BACKEND framewell_${FRAMEWELL_PLATFORM})
