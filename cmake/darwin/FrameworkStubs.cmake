# The text stubs (.tbd) of Apple's frameworks and of the Objective-C runtime for the Darwin cross build,
# made from the one list of what the programs take from them (FrameworkSymbols.txt), and the check that
# the declarations compiled in place of Apple's headers (FrameworkDeclarations.h) declare exactly what the
# list names, library by library. Included by DarwinPrefix.cmake, which sets FRAMEWELL_DARWIN_PREFIX.
#
# Where each stub goes and the install name the loader will see: a framework as
# Frameworks/NAME.framework/NAME.tbd (linked with -F .../Frameworks -framework NAME), the runtime as
# lib/libobjc.tbd (-lobjc).
set(framewell_framework_versions AppKit=C Foundation=C CoreFoundation=A CoreGraphics=A ServiceManagement=A)
set(framewell_framework_list "${CMAKE_CURRENT_LIST_DIR}/FrameworkSymbols.txt")
set(framewell_framework_header "${CMAKE_CURRENT_LIST_DIR}/FrameworkDeclarations.h")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${framewell_framework_list}" "${framewell_framework_header}")

# The list: LIBRARY KIND NAME per line, "#" comments and blank lines aside.
file(STRINGS "${framewell_framework_list}" framewell_list_lines)
set(framewell_libraries)
set(framewell_listed)
foreach(line IN LISTS framewell_list_lines)
    if(line MATCHES "^[ \t]*(#|$)")
        continue()
    endif()
    if(NOT line MATCHES "^([A-Za-z]+) (symbol|class|runtime) ([A-Za-z_][A-Za-z0-9_]*)$")
        message(FATAL_ERROR " ${framewell_framework_list}: not LIBRARY KIND NAME: '${line}'")
    endif()
    set(library ${CMAKE_MATCH_1})
    set(kind ${CMAKE_MATCH_2})
    set(name ${CMAKE_MATCH_3})
    if(NOT library STREQUAL "objc" AND NOT "${framewell_framework_versions}" MATCHES "(^|;)${library}=")
        message(FATAL_ERROR " ${framewell_framework_list}: no stub is made for library '${library}'")
    endif()
    list(APPEND framewell_libraries ${library})
    if(kind STREQUAL "class")
        list(APPEND framewell_classes_${library} ${name})
    else()
        list(APPEND framewell_symbols_${library} "_${name}")
    endif()
    if(NOT kind STREQUAL "runtime")
        list(APPEND framewell_listed "${library} ${kind} ${name}")
    endif()
endforeach()
list(REMOVE_DUPLICATES framewell_libraries)

# The header: what each "// library: NAME" part declares with FRAMEWELL_IMPORT or @interface.
file(STRINGS "${framewell_framework_header}" framewell_header_lines)
set(framewell_declared)
set(library)
foreach(line IN LISTS framewell_header_lines)
    if(line MATCHES "^// library: ([A-Za-z]+)$")
        set(library ${CMAKE_MATCH_1})
    elseif(line MATCHES "^@interface ([A-Za-z_][A-Za-z0-9_]*)")
        list(APPEND framewell_declared "${library} class ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^FRAMEWELL_IMPORT ")
        string(REGEX REPLACE "FRAMEWELL_MACOS\\([^)]*\\)" "" declaration "${line}")
        if(NOT declaration MATCHES "[ *]([A-Za-z_][A-Za-z0-9_]*) *[(;]")
            message(FATAL_ERROR " ${framewell_framework_header}: cannot tell what this declares: '${line}'")
        endif()
        list(APPEND framewell_declared "${library} symbol ${CMAKE_MATCH_1}")
    endif()
endforeach()
set(framewell_undeclared ${framewell_listed})
list(REMOVE_ITEM framewell_undeclared ${framewell_declared})
set(framewell_unlisted ${framewell_declared})
list(REMOVE_ITEM framewell_unlisted ${framewell_listed})
if(framewell_undeclared OR framewell_unlisted)
    list(JOIN framewell_undeclared ", " undeclared)
    list(JOIN framewell_unlisted ", " unlisted)
    if(NOT undeclared)
        set(undeclared "none")
    endif()
    if(NOT unlisted)
        set(unlisted "none")
    endif()
    message(FATAL_ERROR " FrameworkSymbols.txt and FrameworkDeclarations.h differ (cmake/darwin): listed, not "
        "declared: ${undeclared}; declared, not listed: ${unlisted}")
endif()

# One stub per library; a file whose content stays the same keeps its time and relinks nothing.
foreach(library IN LISTS framewell_libraries)
    if(library STREQUAL "objc")
        set(stub "${FRAMEWELL_DARWIN_PREFIX}/lib/libobjc.tbd")
        set(install_name "/usr/lib/libobjc.A.dylib")
    else()
        string(REGEX MATCH "${library}=([A-Z])" version "${framewell_framework_versions}")
        set(stub "${FRAMEWELL_DARWIN_PREFIX}/Frameworks/${library}.framework/${library}.tbd")
        set(install_name "/System/Library/Frameworks/${library}.framework/Versions/${CMAKE_MATCH_1}/${library}")
    endif()
    set(exports)
    if(framewell_symbols_${library})
        list(JOIN framewell_symbols_${library} ", " symbols)
        string(APPEND exports "\n    symbols:         [ ${symbols} ]")
    endif()
    if(framewell_classes_${library})
        list(JOIN framewell_classes_${library} ", " classes)
        string(APPEND exports "\n    objc-classes:    [ ${classes} ]")
    endif()
    file(CONFIGURE OUTPUT "${stub}" CONTENT "--- !tapi-tbd
tbd-version:     4
targets:         [ x86_64-macos, arm64-macos ]
install-name:    '${install_name}'
exports:
  - targets:         [ x86_64-macos, arm64-macos ]${exports}
...
" @ONLY)
endforeach()
