# The folder that a Darwin cross build finds its libraries in (FRAMEWELL_DARWIN_PREFIX), made in the build
# folder from the host's packages:
# - the header-only libraries (nlohmann-json, {fmt}, fast_float) and ICU's headers, linked from the host's
#   include folder one by one, with package files of their own: the host's package files name /usr/include,
#   and a compiler that searches it gets glibc's headers in place of Darwin's;
# - the libraries that the Mac release brings along, which this host cannot have as Mach-O: each one a
#   text stub (.tbd) that names the library and the symbols the program takes from it, so that the link
#   resolves them against that library, as the release's link does, and leaves nothing undefined;
# - likewise the stubs of Apple's frameworks and of the Objective-C runtime, from FrameworkSymbols.txt
#   (FrameworkStubs.cmake).
# Declared here and nowhere else; a symbol missing from the list fails the link with its name.
# Made again on every configure; a file whose content stays the same keeps its time, and relinks nothing.
set(FRAMEWELL_DARWIN_PREFIX "${CMAKE_BINARY_DIR}/darwin-prefix")
get_property(framewell_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(framewell_in_try_compile)
    return()
endif()

set(framewell_host_include /usr/include)
file(GLOB framewell_host_package_dirs /usr/share/cmake /usr/lib/cmake /usr/lib/*/cmake)

# prefix_headers(FOLDER...): the host's include folders, each linked into the prefix.
function(framewell_prefix_headers)
    foreach(folder IN LISTS ARGN)
        if(NOT IS_DIRECTORY "${framewell_host_include}/${folder}")
            message(FATAL_ERROR
                " The Darwin build needs ${framewell_host_include}/${folder} (scripts/install-deps).")
        endif()
        file(CREATE_LINK "${framewell_host_include}/${folder}" "${FRAMEWELL_DARWIN_PREFIX}/include/${folder}"
            SYMBOLIC)
    endforeach()
endfunction()

# prefix_package(PACKAGE TARGET VERSION_FILE [DEFINITION]): a package file that makes TARGET from the
# prefix's headers, with the host package's version file (which names no path).
function(framewell_prefix_package package target version_file)
    set(found)
    foreach(dir IN LISTS framewell_host_package_dirs)
        if(EXISTS "${dir}/${package}/${version_file}")
            set(found "${dir}/${package}/${version_file}")
            break()
        endif()
    endforeach()
    if(NOT found)
        message(FATAL_ERROR " The Darwin build needs the host's package ${package} (scripts/install-deps).")
    endif()
    set(dir "${FRAMEWELL_DARWIN_PREFIX}/lib/cmake/${package}")
    configure_file("${found}" "${dir}/${version_file}" COPYONLY)
    string(REPLACE "ConfigVersion" "Config" config "${version_file}")
    string(REPLACE "-config-version" "-config" config "${config}")
    set(definition)
    if(ARGV3)
        set(definition "\n    INTERFACE_COMPILE_DEFINITIONS ${ARGV3}")
    endif()
    file(CONFIGURE OUTPUT "${dir}/${config}" CONTENT "if(NOT TARGET ${target})
add_library(${target} INTERFACE IMPORTED)
set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES \"${FRAMEWELL_DARWIN_PREFIX}/include\"${definition})
endif()
" @ONLY)
endfunction()

# prefix_stub(LIBRARY INSTALL_NAME SYMBOL...): the text stub lib/libLIBRARY.tbd for both architectures.
function(framewell_prefix_stub library install_name)
    list(TRANSFORM ARGN PREPEND "_")
    list(JOIN ARGN ", " symbols)
    file(CONFIGURE OUTPUT "${FRAMEWELL_DARWIN_PREFIX}/lib/lib${library}.tbd" CONTENT "--- !tapi-tbd
tbd-version:     4
targets:         [ x86_64-macos, arm64-macos ]
install-name:    '${install_name}'
exports:
  - targets:         [ x86_64-macos, arm64-macos ]
    symbols:         [ ${symbols} ]
...
" @ONLY)
endfunction()

file(MAKE_DIRECTORY "${FRAMEWELL_DARWIN_PREFIX}/include" "${FRAMEWELL_DARWIN_PREFIX}/lib")
include(${CMAKE_CURRENT_LIST_DIR}/FrameworkStubs.cmake)
framewell_prefix_headers(nlohmann fmt fast_float unicode)
framewell_prefix_package(nlohmann_json nlohmann_json::nlohmann_json nlohmann_jsonConfigVersion.cmake)
framewell_prefix_package(FastFloat FastFloat::fast_float FastFloatConfigVersion.cmake)
framewell_prefix_package(fmt fmt::fmt-header-only fmt-config-version.cmake FMT_HEADER_ONLY=1)

# ICU's common library, which the Mac release bundles (docs/macos.md): text/ lower-cases with it and asks
# it for Unicode properties, and the portable tests also format dates with services/icu. ICU's headers rename each function after the major
# version (ucasemap_open_72), and so does the stub.
file(STRINGS "${framewell_host_include}/unicode/uvernum.h" icu_major
    REGEX "^#define U_ICU_VERSION_MAJOR_NUM ")
string(REGEX MATCH "[0-9]+" icu_major "${icu_major}")
set(icu_symbols
    ucasemap_open ucasemap_utf8ToLower ucasemap_utf8FoldCase ucasemap_close u_hasBinaryProperty # text/
    u_strToUTF8 uloc_canonicalize)                                                              # services/icu
list(TRANSFORM icu_symbols APPEND "_${icu_major}")
framewell_prefix_stub(icuuc "@rpath/libicuuc.${icu_major}.dylib" ${icu_symbols})
