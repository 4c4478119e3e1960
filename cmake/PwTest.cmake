# pw_add_test(NAME SOURCES a.cpp b.cpp [LIBS x y] [GUI])
# One GoogleTest executable; GUI tests get a QApplication (offscreen), core
# tests a QCoreApplication. Each test case is registered with CTest.
add_library(pw_test_main_core STATIC ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/TestSupport.cpp)
target_link_libraries(pw_test_main_core PUBLIC pw_settings Qt5::Network GTest::gtest GTest::gmock)
target_compile_definitions(pw_test_main_core PRIVATE PW_BINARY_DIR_FALLBACK="${CMAKE_BINARY_DIR}"
  PW_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_include_directories(pw_test_main_core PUBLIC ${CMAKE_SOURCE_DIR}/tests/support)

add_library(pw_test_main_gui STATIC ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/TestSupport.cpp)
target_compile_definitions(pw_test_main_gui PRIVATE PW_TEST_GUI=1)
target_link_libraries(pw_test_main_gui PUBLIC pw_settings Qt5::Widgets GTest::gtest GTest::gmock)
target_compile_definitions(pw_test_main_gui PRIVATE PW_BINARY_DIR_FALLBACK="${CMAKE_BINARY_DIR}"
  PW_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_include_directories(pw_test_main_gui PUBLIC ${CMAKE_SOURCE_DIR}/tests/support)

function(pw_add_test name)
  cmake_parse_arguments(T "GUI" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${name} PRIVATE pw_test_main_gui ${T_LIBS})
  else()
    target_link_libraries(${name} PRIVATE pw_test_main_core ${T_LIBS})
  endif()
  target_compile_definitions(${name} PRIVATE
    PW_SOURCE_DIR="${CMAKE_SOURCE_DIR}" PW_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  # Every test program runs in a network namespace of its own.
  set_target_properties(${name} PROPERTIES
    CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/netns-run.sh)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PW_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
endfunction()
