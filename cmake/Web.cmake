# The browser build of the game: verdant.js + verdant.wasm + verdant.data
# (the data files and the font, preloaded into the page's file system) and
# our own page, all in ${CMAKE_BINARY_DIR}/page. tools/web-build.sh makes it.
set(VERDANT_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
set(VERDANT_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
if(NOT EXISTS ${VERDANT_WEB_FONT})
  message(FATAL_ERROR "${VERDANT_WEB_FONT} is missing: run tools/install-deps.sh (fonts-dejavu-core)")
endif()

set_target_properties(verdant PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VERDANT_PAGE_DIR} SUFFIX ".js")
target_link_options(verdant PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=0
  -lidbfs.js
  # SDL's browser audio calls these library functions from its own JS, which
  # the linker cannot see; a symbol file keeps their "$" away from the shell.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.txt
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/verdant.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${VERDANT_WEB_FONT}@${VERDANT_WEB_FONT}"
  # The level masks and the benchmarks' large level are not the game's data.
  "SHELL:--exclude-file *.txt" "SHELL:--exclude-file *level10k.json")
set_property(TARGET verdant APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/verdant.js
  ${CMAKE_SOURCE_DIR}/web/library-funcs.txt)

add_custom_command(TARGET verdant POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/index.html ${VERDANT_PAGE_DIR}/index.html
  VERBATIM)

if(VERDANT_BUILD_TESTS)
  # The suites for node (web/tests/node-suites.mjs runs them, leaving out what
  # left-out.txt names and the GL suites). web/tests/node-host.js mounts the
  # host's folders at their own paths, so the fixture, asset and scratch
  # folders are where the desktop build has them.
  set_target_properties(verdant_tests PROPERTIES SUFFIX ".js")
  add_library(verdant_web_test_stubs STATIC ${CMAKE_SOURCE_DIR}/web/tests/host-stubs.c)
  target_link_libraries(verdant_tests PRIVATE verdant_web_test_stubs)
  # The same link runs in headless Chromium for the GL suites
  # (web/tests/gl-suites.mjs), where web/tests/page-host.js fetches the files
  # they read into the page's memory.
  target_link_options(verdant_tests PRIVATE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sENVIRONMENT=web,node
    -lnodefs.js "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/tests/node-host.js"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/tests/page-host.js"
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=256MB -sEXIT_RUNTIME=1 -sTOTAL_STACK=8MB -sASSERTIONS=1 --profiling-funcs)
  set_property(TARGET verdant_tests APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/tests/node-host.js
    ${CMAKE_SOURCE_DIR}/web/tests/page-host.js)
endif()
