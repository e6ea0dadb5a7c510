# Shared build settings and helpers for every target of the project.

add_library(tarnel_options INTERFACE)
target_compile_options(tarnel_options INTERFACE -Wall -Wextra)
# GCC 12's optimiser reports impossible overlaps inside libstdc++ for `"text" + std::string`
# (-Wrestrict, a known false positive of that release); it says nothing about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(tarnel_options INTERFACE -Wno-restrict)
endif()
target_include_directories(tarnel_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
if(TARNEL_SANITIZE)
  target_compile_options(tarnel_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tarnel_options INTERFACE -fsanitize=address,undefined)
endif()
if(TARNEL_TSAN)
  target_compile_options(tarnel_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(tarnel_options INTERFACE -fsanitize=thread)
endif()
if(TARNEL_FUZZ)
  target_compile_options(tarnel_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(tarnel_options INTERFACE -fsanitize=address,undefined)
endif()

# tarnel_module(<target> <folder> [DEPS ...]): one static library from every .cpp in a folder
# (not its sub-folders, which are modules of their own).
function(tarnel_module target folder)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC tarnel_options ${M_DEPS})
endfunction()

# tarnel_header_module(<target> <folder> [DEPS ...]): a module of headers only.
function(tarnel_header_module target folder)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  add_library(${target} INTERFACE)
  target_link_libraries(${target} INTERFACE tarnel_options ${M_DEPS})
endfunction()

# tarnel_test(<target> <folder> [DEPS ...]): one GoogleTest program from every .cpp in a folder.
function(tarnel_test target folder)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE tarnel_options ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    TARNEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TARNEL_GAME_DIR="${TARNEL_GAME_DIR}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
