# Compiler settings shared by every target of the project.
add_library(kestrin_flags INTERFACE)
target_compile_options(kestrin_flags INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
target_compile_definitions(kestrin_flags INTERFACE
    QT_NO_KEYWORDS QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
target_include_directories(kestrin_flags INTERFACE ${CMAKE_BINARY_DIR}/generated)
if(KESTRIN_WERROR)
    target_compile_options(kestrin_flags INTERFACE -Werror)
endif()
if(KESTRIN_SANITIZE)
    # Line tables are all a sanitizer report needs; full debug info only slows the build.
    target_compile_options(kestrin_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined -g1)
    target_link_options(kestrin_flags INTERFACE -fsanitize=address,undefined)
endif()

# A library of the given sources: static, or shared with KESTRIN_SHARED (the test build, where some
# two hundred test programs would otherwise each carry a copy of the whole client). With KESTRIN_UNITY each folder compiles as one unit (the
# precompiled headers are loaded once per folder rather than once per file), so the names in a
# file's anonymous namespace must be unique within its folder; folders never share a unit. The
# units include their files by relative paths (CMake's own unity build writes absolute ones), so
# that a clone elsewhere compiles the same text and ccache finds it.
function(kestrin_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    set(sources ${ARG_SOURCES})
    if(KESTRIN_UNITY)
        set(unit_dir ${CMAKE_CURRENT_BINARY_DIR}/unity/${name})
        set(groups)
        foreach(source IN LISTS ARG_SOURCES)
            if(NOT source MATCHES "\\.cpp$")
                continue()
            endif()
            get_filename_component(folder ${source} DIRECTORY)
            file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
            string(MAKE_C_IDENTIFIER ${folder} group)
            file(RELATIVE_PATH included ${unit_dir} ${source})
            list(APPEND groups ${group})
            string(APPEND unit_${group} "#include \"${included}\"\n")
            set(folder_${group} ${folder})
            # Compiled through its unit only.
            set_source_files_properties(${source} PROPERTIES HEADER_FILE_ONLY ON)
        endforeach()
        list(REMOVE_DUPLICATES groups)
        foreach(group IN LISTS groups)
            set(unit ${unit_dir}/${group}.cpp)
            file(CONFIGURE OUTPUT ${unit} CONTENT
                "// Generated: the files of ${folder_${group}} compiled as one unit.\n${unit_${group}}"
                @ONLY)
            list(APPEND sources ${unit})
        endforeach()
    endif()
    if(KESTRIN_SHARED)
        add_library(${name} SHARED ${sources})
        # No export macros here; without the define, one library can reuse another's headers.
        set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
    else()
        add_library(${name} STATIC ${sources})
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC kestrin_flags ${ARG_LIBS})
    if(KESTRIN_UNITY)
        # A coroutine's frame in a unit may hold a type of a file's anonymous namespace.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
        endif()
    endif()
endfunction()

# The layers below the screens (platform, client, state) use no widgets and no charts, and the
# build refuses them. Qt's include root is on every target's path, so <QtWidgets/QWidget> would
# compile anywhere; these targets find cmake/no-widgets first, where each widget or chart module's
# exports header (which every header of the module includes) stops the compile with a message.
set(KESTRIN_NO_WIDGETS_DIR ${PROJECT_SOURCE_DIR}/cmake/no-widgets)
function(kestrin_refuse_widgets name)
    target_include_directories(${name} BEFORE PRIVATE ${KESTRIN_NO_WIDGETS_DIR})
endfunction()

# Proves the refusal once per build tree: behind the guard a widget header fails to compile and a
# QtGui header compiles.
function(kestrin_check_widget_guard)
    if(KESTRIN_WIDGET_GUARD_CHECKED)
        return()
    endif()
    set(probes ${CMAKE_BINARY_DIR}/widget-guard)
    file(WRITE ${probes}/refused.cpp "#include <QtWidgets/QWidget>\nint probe() { return 0; }\n")
    file(WRITE ${probes}/allowed.cpp
        "#include <QtGui/QColor>\n#include <QtCore/QObject>\nint probe() { return 0; }\n")
    set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
    foreach(probe refused allowed)
        try_compile(${probe}_compiles ${probes}/${probe} SOURCES ${probes}/${probe}.cpp
            CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${KESTRIN_NO_WIDGETS_DIR}"
            LINK_LIBRARIES Qt6::Gui Qt6::Widgets
            CXX_STANDARD 20
            OUTPUT_VARIABLE ${probe}_output)
    endforeach()
    if(refused_compiles OR NOT allowed_compiles OR NOT refused_output MATCHES "use no widgets")
        message(FATAL_ERROR "The guard in cmake/no-widgets does not keep widgets out of the lower "
            "layers.\nA widget header:\n${refused_output}\nA QtGui header:\n${allowed_output}")
    endif()
    set(KESTRIN_WIDGET_GUARD_CHECKED ON CACHE INTERNAL "The widget guard was proven")
endfunction()
