# What `cmake --install` puts in place, and so what the Debian package holds:
# the program, the window module, its manual page, the desktop entry and icon that open the
# window display, bash completion, and the documentation with the examples.
# The glyph set is compiled into the program: nothing else is read at run
# time.
# Folders as the package has them, whatever the umask of whoever installs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS vortanex_program RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window module, where the program looks for it from ${bindir}; read,
# not run, like any shared library.
if(TARGET vortanex_window_module)
  install(TARGETS vortanex_window_module LIBRARY DESTINATION ${VORTANEX_INSTALL_MODULEDIR}
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()

# The manual page: the template filled with the built program's --help.
set(VORTANEX_MANUAL_TEMPLATE ${PROJECT_BINARY_DIR}/data/vortanex.1.in)
set(VORTANEX_MANUAL_PAGE ${PROJECT_BINARY_DIR}/data/vortanex.1)
configure_file(data/vortanex.1.in ${VORTANEX_MANUAL_TEMPLATE} @ONLY)
# In a cross build both the maker and the program it asks run under the
# emulator, and so does the completion's maker.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " VORTANEX_RUN_UNDER)
  set(VORTANEX_MANUAL_MAKER ${CMAKE_COMMAND} -E env "VORTANEX_RUN_UNDER=${VORTANEX_RUN_UNDER}"
      ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:manual_page_maker>)
  set(VORTANEX_COMPLETION_MAKER ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:completion_maker>)
else()
  set(VORTANEX_MANUAL_MAKER manual_page_maker)
  set(VORTANEX_COMPLETION_MAKER completion_maker)
endif()
add_custom_command(
  OUTPUT ${VORTANEX_MANUAL_PAGE} ${VORTANEX_MANUAL_PAGE}.gz
  COMMAND ${VORTANEX_MANUAL_MAKER} $<TARGET_FILE:vortanex_program> ${VORTANEX_MANUAL_TEMPLATE} ${VORTANEX_MANUAL_PAGE}
  COMMAND gzip -9nkf ${VORTANEX_MANUAL_PAGE}
  DEPENDS manual_page_maker vortanex_program ${VORTANEX_MANUAL_TEMPLATE}
  COMMENT "Writing the manual page from --help"
  VERBATIM)
add_custom_target(vortanex_manual ALL DEPENDS ${VORTANEX_MANUAL_PAGE}.gz)
install(FILES ${VORTANEX_MANUAL_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES data/vortanex.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/vortanex.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The bash completion: its template with the option table's values.
set(VORTANEX_COMPLETION ${PROJECT_BINARY_DIR}/data/vortanex.bash)
add_custom_command(
  OUTPUT ${VORTANEX_COMPLETION}
  COMMAND ${VORTANEX_COMPLETION_MAKER} ${PROJECT_SOURCE_DIR}/data/vortanex.bash.in ${VORTANEX_COMPLETION}
  DEPENDS completion_maker ${PROJECT_SOURCE_DIR}/data/vortanex.bash.in
  COMMENT "Writing the bash completion from the option table"
  VERBATIM)
add_custom_target(vortanex_completion ALL DEPENDS ${VORTANEX_COMPLETION})
install(FILES ${VORTANEX_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME vortanex)

install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs FILES_MATCHING PATTERN "*.md")
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
