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

# A static library of the given sources.
function(kestrin_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC kestrin_flags ${ARG_LIBS})
endfunction()
