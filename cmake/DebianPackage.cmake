# The Debian package that `cpack -G DEB` makes of an install into /usr (scripts/package):
# framewell_<version>_<arch>.deb. Its Depends come from the libraries the programs link (dpkg-shlibdeps);
# what the programs load only when a run needs it is recommended, not required.

# The package that holds the file `pattern` matches here (dpkg-query -S), else `fallback`.
function(framewell_package_of var pattern fallback)
    execute_process(COMMAND dpkg-query -S "${pattern}" OUTPUT_VARIABLE owners RESULT_VARIABLE failed
                    ERROR_QUIET)
    if(NOT failed AND owners MATCHES "^([^:, ]+)")
        set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
    else()
        set(${var} ${fallback} PARENT_SCOPE)
    endif()
endfunction()
# PipeWire's client library, loaded by its soname on the first scan: without it the capture line says
# "Not checked". Qt's Wayland platform, loaded by the toolkit: without it the tray app runs through
# XWayland.
framewell_package_of(pipewire_package "*/libpipewire-0.3.so.0" libpipewire-0.3-0)
framewell_package_of(qt_wayland_package "*/qt6/plugins/platforms/libqwayland-generic.so" qt6-wayland)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME framewell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${FRAMEWELL_COPYRIGHT_HOLDER})
set(CPACK_PACKAGE_CONTACT ${FRAMEWELL_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tray utility that tells why streaming video plays black")
set(CPACK_PACKAGE_DESCRIPTION
    "Copy-protected streaming video sometimes plays sound over a black picture:
something holds the screen-capture machinery open (a recorder, a
screen-sharing call, a remote-desktop server), or the picture leaves the
computer through a mirrored display. Framewell lives in the tray, looks at
the running apps, PipeWire's screen casts and the displays every five
seconds, and tells which of them to check. It never opens a network
connection.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${FRAMEWELL_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${pipewire_package}, ${qt_wayland_package}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
