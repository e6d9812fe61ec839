# The browser build's libraries: built by tools/web-deps.sh from Debian's
# source packages into VERDANT_WEB_DEPS, plus the header-only ones from the
# host's Debian packages. Each host folder is linked in on its own: the
# host's /usr/include as a whole would bring glibc's headers in.
set(VERDANT_WEB_DEPS "" CACHE PATH "Prefix tools/web-deps.sh built the browser's libraries into")
if(NOT EXISTS "${VERDANT_WEB_DEPS}/.complete")
  message(FATAL_ERROR "VERDANT_WEB_DEPS (${VERDANT_WEB_DEPS}) holds no finished library build: run tools/web-deps.sh")
endif()

set(verdant_host_include ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${verdant_host_include})
foreach(entry nlohmann msgpack msgpack.hpp glm CLI fmt spdlog stb)
  if(NOT EXISTS /usr/include/${entry})
    message(FATAL_ERROR "/usr/include/${entry} is missing: run tools/install-deps.sh")
  endif()
  if(NOT EXISTS ${verdant_host_include}/${entry})
    file(CREATE_LINK /usr/include/${entry} ${verdant_host_include}/${entry} SYMBOLIC)
  endif()
endforeach()

add_library(verdant_host_headers INTERFACE)
target_include_directories(verdant_host_headers SYSTEM INTERFACE ${verdant_host_include})

# No threads in the page (see engine/platform); the target stays so the
# layers link the same names on both platforms.
add_library(Threads::Threads INTERFACE IMPORTED)

# SDL2's include folder before emscripten's bundled SDL 1 headers.
add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 SYSTEM BEFORE INTERFACE ${VERDANT_WEB_DEPS}/include/SDL2
  ${VERDANT_WEB_DEPS}/include)
target_link_libraries(SDL2::SDL2 INTERFACE ${VERDANT_WEB_DEPS}/lib/libSDL2.a)

# libepoxy has no browser build: engine/platform/Gl.h takes the ES 3.0 header.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)

# Debian builds stb into a library; here one C file of ours compiles it.
add_library(verdant_stb STATIC ${CMAKE_CURRENT_LIST_DIR}/../web/stb.c)
target_include_directories(verdant_stb SYSTEM PUBLIC ${verdant_host_include})
add_library(PkgConfig::STB ALIAS verdant_stb)

add_library(verdant_imgui INTERFACE)
target_include_directories(verdant_imgui SYSTEM INTERFACE ${VERDANT_WEB_DEPS}/include/imgui)
target_link_libraries(verdant_imgui INTERFACE ${VERDANT_WEB_DEPS}/lib/libimgui.a SDL2::SDL2)

add_library(verdant_bullet INTERFACE)
target_include_directories(verdant_bullet SYSTEM INTERFACE ${VERDANT_WEB_DEPS}/include/bullet)
target_link_libraries(verdant_bullet INTERFACE ${VERDANT_WEB_DEPS}/lib/libBulletDynamics.a
  ${VERDANT_WEB_DEPS}/lib/libBulletCollision.a ${VERDANT_WEB_DEPS}/lib/libLinearMath.a)

add_library(box2d::box2d INTERFACE IMPORTED)
# Its user data 64 bits wide, as tools/web-deps.sh built it.
target_compile_definitions(box2d::box2d INTERFACE B2_USER_SETTINGS)
target_include_directories(box2d::box2d SYSTEM INTERFACE ${VERDANT_WEB_DEPS}/include)
target_link_libraries(box2d::box2d INTERFACE ${VERDANT_WEB_DEPS}/lib/libbox2d.a)

add_library(SQLite::SQLite3 INTERFACE IMPORTED)
target_include_directories(SQLite::SQLite3 SYSTEM INTERFACE ${VERDANT_WEB_DEPS}/include)
target_link_libraries(SQLite::SQLite3 INTERFACE ${VERDANT_WEB_DEPS}/lib/libsqlite3.a)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_link_libraries(nlohmann_json::nlohmann_json INTERFACE verdant_host_headers)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_link_libraries(CLI11::CLI11 INTERFACE verdant_host_headers)
add_library(fmt::fmt INTERFACE IMPORTED)
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
target_link_libraries(fmt::fmt INTERFACE verdant_host_headers)

add_library(verdant_glm INTERFACE)
target_compile_definitions(verdant_glm INTERFACE GLM_FORCE_RADIANS GLM_ENABLE_EXPERIMENTAL)
target_link_libraries(verdant_glm INTERFACE verdant_host_headers)

add_library(verdant_msgpack INTERFACE)
target_compile_definitions(verdant_msgpack INTERFACE MSGPACK_NO_BOOST)
target_link_libraries(verdant_msgpack INTERFACE verdant_host_headers)

# spdlog in its header-only form, on the header-only fmt.
add_library(verdant_spdlog INTERFACE)
target_compile_definitions(verdant_spdlog INTERFACE SPDLOG_FMT_EXTERNAL)
target_link_libraries(verdant_spdlog INTERFACE fmt::fmt)

if(VERDANT_BUILD_TESTS)
  add_library(GTest::gtest STATIC IMPORTED)
  set_target_properties(GTest::gtest PROPERTIES IMPORTED_LOCATION ${VERDANT_WEB_DEPS}/lib/libgtest.a
    INTERFACE_INCLUDE_DIRECTORIES ${VERDANT_WEB_DEPS}/include)
  add_library(GTest::gtest_main STATIC IMPORTED)
  set_target_properties(GTest::gtest_main PROPERTIES IMPORTED_LOCATION ${VERDANT_WEB_DEPS}/lib/libgtest_main.a
    INTERFACE_LINK_LIBRARIES GTest::gtest)
  add_library(GTest::gmock STATIC IMPORTED)
  set_target_properties(GTest::gmock PROPERTIES IMPORTED_LOCATION ${VERDANT_WEB_DEPS}/lib/libgmock.a
    INTERFACE_LINK_LIBRARIES GTest::gtest)
endif()
