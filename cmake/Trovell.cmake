# SPDX-License-Identifier: GPL-3.0-or-later
# One helper for every test executable: links GoogleTest, registers the cases
# with CTest and runs GUI tests on the offscreen platform.
find_package(GTest REQUIRED)
include(GoogleTest)

function(trovell_add_test name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TROVELL_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    TROVELL_REFERENCE_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures/reference")
  if(T_GUI)
    set(env "QT_QPA_PLATFORM=offscreen")
  else()
    set(env "")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${env}")
endfunction()

# trovell_layer_root(target folder): gives target, and every target that links
# it, the include root of one layer, so that its headers are included as
# "folder/X.h". The root holds nothing but a link to src/folder: a layer sees the
# headers of the layers it links and no others, and an include that runs against
# the layer order does not compile.
function(trovell_layer_root target folder)
  set(root ${PROJECT_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
