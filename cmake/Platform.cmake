# FRAMEWELL_PLATFORM: the one choice of the operating system whose backends and app wiring are built.
# It names the folder of services/ that holds the backends (target framewell_<platform>), the two wiring
# files in app/ (the command line's, and the tray app's, which only framewell-tray links) and the
# platform's spelling of the file, process and thread calls that POSIX leaves open
# (services/posix/FileCalls.h, ProcessTree.h, BackgroundThread.h); everything else builds the same for
# every platform.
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
    set(FRAMEWELL_PLATFORM_BACKGROUND_THREAD ${PROJECT_SOURCE_DIR}/services/linux/kernel/LinuxBackgroundThread.cpp)
elseif(FRAMEWELL_PLATFORM STREQUAL "macos")
    # The backends that need Apple's frameworks are not written yet (docs/macos.md); a build that has
    # Darwin's libSystem alone gets stand-ins for them (services/macos/FrameworkStandIns.cpp), which is
    # what the toolchain files of cmake/darwin ask for.
    option(FRAMEWELL_MACOS_STAND_INS "Build the contracts that need Apple's frameworks as stand-ins" OFF)
    # The leading space keeps CMake from wrapping a message: each stays one line.
    if(NOT APPLE)
        message(FATAL_ERROR " FRAMEWELL_PLATFORM=macos needs Apple's SDK (AppKit, CoreGraphics, \
ServiceManagement), which this ${CMAKE_SYSTEM_NAME} host lacks; scripts/cross-macos builds the part that \
libSystem serves.")
    elseif(NOT FRAMEWELL_MACOS_STAND_INS)
        message(FATAL_ERROR " FRAMEWELL_PLATFORM=macos needs the framework backends of services/macos \
(AppKit, CoreGraphics, CoreFoundation, ServiceManagement), which are not written yet (docs/macos.md); \
FRAMEWELL_MACOS_STAND_INS=ON builds the rest.")
    elseif(FRAMEWELL_UI)
        message(FATAL_ERROR " FRAMEWELL_MACOS_STAND_INS=ON builds no tray app, whose wiring needs AppKit: \
set FRAMEWELL_UI=OFF.")
    endif()
    set(FRAMEWELL_PLATFORM_WIRING MacWiring.cpp)
    # The tray app's wiring needs AppKit: it comes with the framework backends.
    set(FRAMEWELL_PLATFORM_TRAY_WIRING MacTrayWiring.mm)
    set(FRAMEWELL_PLATFORM_FILE_CALLS ${PROJECT_SOURCE_DIR}/services/macos/DarwinFileCalls.cpp)
    set(FRAMEWELL_PLATFORM_PROCESS_TREE ${PROJECT_SOURCE_DIR}/services/macos/DarwinProcessTree.cpp)
    set(FRAMEWELL_PLATFORM_BACKGROUND_THREAD ${PROJECT_SOURCE_DIR}/services/macos/DarwinBackgroundThread.cpp)
else()
    message(FATAL_ERROR "FRAMEWELL_PLATFORM is '${FRAMEWELL_PLATFORM}'; it must be linux or macos.")
endif()
set(FRAMEWELL_PLATFORM_BACKEND framewell_${FRAMEWELL_PLATFORM})
