# add_test_area(NAME [THREADED] LIBRARIES ...): one test program from every .cpp in the folder.
function(add_test_area name)
  cmake_parse_arguments(AREA "THREADED" "" "LIBRARIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    message(FATAL_ERROR "test area ${name}: no .cpp file in ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  add_executable(${name}_tests ${sources})
  target_link_libraries(${name}_tests PRIVATE test_support ${AREA_LIBRARIES})
  # One label only: gtest_discover_tests writes its PROPERTIES out as words, so a second label
  # would be taken for a property name. ctest -L matches a regular expression, so
  # "-L threaded" still picks out "worker-threaded".
  set(labels ${name})
  if(AREA_THREADED)
    set(labels ${name}-threaded)
    set_property(GLOBAL APPEND PROPERTY threaded_test_programs ${name}_tests)
  endif()
  gtest_discover_tests(${name}_tests
    PROPERTIES LABELS "${labels}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
