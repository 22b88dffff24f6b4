# framewell_include_root(TARGET PATH...): gives a layer's library an include root of its own, in place of
# the source root. The root is a folder in the build tree that holds one link per PATH (a folder or a file,
# relative to the source root; a glob such as "services/*.h" links each file it matches, and a file added
# later shows at the next build), at the same relative place. So `#include "model/X.h"` keeps its spelling,
# but it is found only by a target that links the layer, itself or through a library it links publicly,
# and an include of a layer that a target does not link fails to build. An include of a file beside the
# including one ("X.h") is found beside it, through the link, as before; `#pragma once` knows a header
# reached by both ways as one file. tests/, bench/ and fuzz/ keep the source root: they may use anything.
function(framewell_include_root target)
    set(root ${PROJECT_BINARY_DIR}/include-roots/${target})
    # Links only: removing them never touches what they point to. Built afresh, so no link outlives its file.
    file(REMOVE_RECURSE ${root})
    foreach(pattern ${ARGN})
        if(pattern MATCHES "[*?]")
            file(GLOB paths CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${pattern})
        else()
            set(paths ${pattern})
        endif()
        foreach(path ${paths})
            if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${path})
                message(FATAL_ERROR "framewell_include_root(${target}): no ${path} in the sources")
            endif()
            get_filename_component(folder ${root}/${path} DIRECTORY)
            file(MAKE_DIRECTORY ${folder})
            file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
        endforeach()
    endforeach()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()
