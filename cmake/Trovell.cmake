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
