# The WebAssembly build (tools/web-build.sh): the same core as the native
# program, on the x87-exact software arithmetic, linked twice: the node
# runner (node/vortanex: headless, the host's files and streams) and the
# page's worker (site/), which shows the screen on a canvas.

# The glyph converter runs on this machine under node, on the host's files.
target_link_options(glyph_converter PRIVATE -sNODERAWFS=1)

# The manual page and the completion are the native build's.
set_target_properties(manual_page_maker completion_maker PROPERTIES EXCLUDE_FROM_ALL TRUE)

# The display table is each program's own: the page's has the page's row.
get_target_property(VORTANEX_CORE_SOURCE_LIST vortanex SOURCES)
list(FILTER VORTANEX_CORE_SOURCE_LIST EXCLUDE REGEX "/src/app/display_table.cpp$")
set_target_properties(vortanex PROPERTIES SOURCES "${VORTANEX_CORE_SOURCE_LIST}")

add_executable(vortanex_node src/app/main.cpp src/app/display_table.cpp)
target_link_libraries(vortanex_node PRIVATE vortanex)
target_link_options(vortanex_node PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1)
set_target_properties(vortanex_node PROPERTIES OUTPUT_NAME vortanex-node RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node)
target_link_options(vortanex_node PRIVATE "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/node/environment.js")
set_property(TARGET vortanex_node APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/node/environment.js)
# The runner itself, beside its loader.
add_custom_command(TARGET vortanex_node POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/node/vortanex ${CMAKE_BINARY_DIR}/node/vortanex)

# The page's display, with the window's painter (the same colours, font,
# blink and cursor) and its PNG of a painted screen, which use no SDL.
add_library(vortanex_page_display STATIC src/platform/web/web_presenter.cpp
  src/platform/window/frame_painter.cpp src/platform/window/screen_png.cpp)
target_link_libraries(vortanex_page_display PUBLIC vortanex_platform)

# The page's worker program, and the site around it.
set(VORTANEX_SITE ${CMAKE_BINARY_DIR}/site)
add_executable(vortanex_page src/app/main.cpp src/app/display_table.cpp)
target_link_libraries(vortanex_page PRIVATE vortanex vortanex_page_display)
target_compile_definitions(vortanex_page PRIVATE VORTANEX_HAVE_PAGE=1)
# The worker starts the program itself once its ring is set up.
target_link_options(vortanex_page PRIVATE -sENVIRONMENT=worker -sEXIT_RUNTIME=1 -sINVOKE_RUN=0
  "-sEXPORTED_RUNTIME_METHODS=[callMain,ENV]")
set_target_properties(vortanex_page PROPERTIES OUTPUT_NAME vortanex RUNTIME_OUTPUT_DIRECTORY ${VORTANEX_SITE})
file(GLOB VORTANEX_SITE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/site/*)
file(GLOB VORTANEX_EXAMPLE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.txt)
# The examples the page offers, by name.
set(VORTANEX_EXAMPLE_LIST "")
foreach(example ${VORTANEX_EXAMPLE_FILES})
  cmake_path(GET example FILENAME name)
  string(APPEND VORTANEX_EXAMPLE_LIST "${name}\n")
endforeach()
file(WRITE ${VORTANEX_SITE}/examples/index.txt "${VORTANEX_EXAMPLE_LIST}")
add_custom_target(vortanex_site ALL
  COMMAND ${CMAKE_COMMAND} -E copy ${VORTANEX_SITE_FILES} ${VORTANEX_SITE}/
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORTANEX_SITE}/examples
  COMMAND ${CMAKE_COMMAND} -E copy ${VORTANEX_EXAMPLE_FILES} ${VORTANEX_SITE}/examples/
  DEPENDS ${VORTANEX_SITE_FILES} ${VORTANEX_EXAMPLE_FILES}
  COMMENT "Copying the page's files")
add_dependencies(vortanex_site vortanex_page)
