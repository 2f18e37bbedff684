# tovalune_add_test(NAME SOURCES a.cpp ... LIBS lib ...)
# A QtTest executable registered with ctest; widgets run on the offscreen platform.
function(tovalune_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tovalune_options Qt6::Test ${T_LIBS})
  # Shared helpers are included from tests/ ("support/testfixture.h").
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    TOVALUNE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TOVALUNE_BINARY_DIR="${PROJECT_BINARY_DIR}"
    TOVALUNE_EXE_SUFFIX="${CMAKE_EXECUTABLE_SUFFIX}")
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TOVALUNE_NO_OPEN=1;TOVALUNE_EMBEDDED=1;LC_ALL=C.UTF-8")
endfunction()
