# Warnings and sanitizers, applied to every target of ours through one interface library.
add_library(tolvar_options INTERFACE)
target_compile_options(tolvar_options INTERFACE -Wall -Wextra)
if(TOLVAR_WERROR)
    target_compile_options(tolvar_options INTERFACE -Werror)
endif()
if(TOLVAR_SANITIZE)
    target_compile_options(tolvar_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                     -fno-sanitize-recover=undefined)
    target_link_options(tolvar_options INTERFACE -fsanitize=address,undefined)
endif()
if(TOLVAR_FUZZ)
    target_compile_options(tolvar_options INTERFACE -fsanitize=address,undefined,fuzzer-no-link)
    target_link_options(tolvar_options INTERFACE -fsanitize=address,undefined)
endif()
# TOLVAR_SOURCE_DIR: every target sees it through a forced include of a header that is the same in
# every clone; only one generated file in the build tree holds the path.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/SourceDir.cpp
     CONTENT "extern \"C\" const char* tolvar_source_dir() { return \"@CMAKE_SOURCE_DIR@\"; }\n" @ONLY)
add_library(tolvar_source_dir STATIC ${CMAKE_BINARY_DIR}/generated/SourceDir.cpp)
target_compile_options(tolvar_options INTERFACE -include ${CMAKE_SOURCE_DIR}/cmake/SourceDir.h)
target_link_libraries(tolvar_options INTERFACE tolvar_source_dir)

# tolvar_library(NAME SOURCES... [DEPS ...]) : a static library of ours with the shared options.
function(tolvar_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC tolvar_options ${ARG_DEPS})
endfunction()

# tolvar_test(NAME LABEL SOURCES... [DEPS ...]) : one gtest executable registered with ctest under a label.
function(tolvar_test name label)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE tolvar_options ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # Port 0: each test process keeps its embedded relay to itself, apart from the games on the machine.
    gtest_discover_tests(${name} PROPERTIES LABELS ${label} ENVIRONMENT TOLVAR_EMBEDDED_PORT=0 DISCOVERY_TIMEOUT 60)
endfunction()

# Adds every subfolder of the current folder that has a CMakeLists.txt, unless it is skipped.
function(tolvar_add_subfolders)
    file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    foreach(child IN LISTS children)
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${child})
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt
           AND NOT rel IN_LIST TOLVAR_SKIP_DIRS)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()
