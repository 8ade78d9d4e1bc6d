# add_manual_page(PROGRAM TABLE): PROGRAM's manual page, PROGRAM.1, written at build time from
# PROGRAM.1.in beside the calling CMakeLists.txt (its prose) by the folder's manualPage.cpp,
# linked with TABLE (what the page lists: seamcarve's options, the window's keys) and
# troff_text. Built with everything, installed to man1, and named on PROGRAM's MANUAL_PAGE
# property, where the tests read it.
function(add_manual_page program table)
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${program}.1)
  add_executable(${program}_manual manualPage.cpp)
  target_link_libraries(${program}_manual PRIVATE ${table} troff_text)
  add_custom_command(OUTPUT ${page}
    COMMAND ${program}_manual ${CMAKE_CURRENT_SOURCE_DIR}/${program}.1.in ${page}
            ${PROJECT_VERSION}
    DEPENDS ${program}_manual ${program}.1.in
    COMMENT "Writing the manual page of ${program}" VERBATIM)
  add_custom_target(${program}_manual_page ALL DEPENDS ${page})
  set_target_properties(${program} PROPERTIES MANUAL_PAGE ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
