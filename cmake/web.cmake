# The WebAssembly build (tools/web-build.sh): the same core as the native
# program, on the x87-exact software arithmetic, linked twice: the node
# runner (node/vortanex: headless, the host's files and streams) and the
# page's worker (site/), which shows the screen on a canvas.

# The glyph converter runs on this machine under node, on the host's files.
target_link_options(glyph_converter PRIVATE -sNODERAWFS=1)

add_executable(vortanex_node src/app/main.cpp src/app/built_in_presenters.cpp)
target_link_libraries(vortanex_node PRIVATE vortanex)
target_link_options(vortanex_node PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1)
set_target_properties(vortanex_node PROPERTIES OUTPUT_NAME vortanex-node RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node)
target_link_options(vortanex_node PRIVATE "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/node/environment.js")
set_property(TARGET vortanex_node APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/node/environment.js)
# The runner itself, beside its loader.
add_custom_command(TARGET vortanex_node POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/node/vortanex ${CMAKE_BINARY_DIR}/node/vortanex)
