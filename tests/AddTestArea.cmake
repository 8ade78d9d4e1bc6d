# add_test_area(NAME [THREADED] LIBRARIES ...): one test program from every .cpp in the folder.
function(add_test_area name)
  cmake_parse_arguments(AREA "THREADED" "" "LIBRARIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  target_link_libraries(${name}_tests PRIVATE test_support ${AREA_LIBRARIES})
  set(labels ${name})
  if(AREA_THREADED)
    list(APPEND labels threaded)
  endif()
  gtest_discover_tests(${name}_tests
    PROPERTIES LABELS "${labels}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
