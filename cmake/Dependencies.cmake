# Every third-party library comes from a Debian package (tools/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(IMGUI_PC REQUIRED imgui)
find_package(Bullet REQUIRED)
find_package(box2d REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(msgpack CONFIG REQUIRED)
find_package(spdlog REQUIRED)
find_package(fmt REQUIRED)
find_package(glm REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CLI11 REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

find_library(IMGUI_LIBRARY imgui REQUIRED)
add_library(verdant_imgui INTERFACE)
target_include_directories(verdant_imgui SYSTEM INTERFACE /usr/include/imgui)
# Debian links with --as-needed: SDL must come after libimgui.a.
target_link_libraries(verdant_imgui INTERFACE ${IMGUI_LIBRARY} SDL2::SDL2 PkgConfig::STB ${CMAKE_DL_LIBS})

add_library(verdant_bullet INTERFACE)
target_include_directories(verdant_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(verdant_bullet INTERFACE ${BULLET_LIBRARIES})

add_library(verdant_deps INTERFACE)
target_compile_definitions(verdant_deps INTERFACE MSGPACK_NO_BOOST GLM_FORCE_RADIANS GLM_ENABLE_EXPERIMENTAL
  SPDLOG_FMT_EXTERNAL)
target_link_libraries(verdant_deps INTERFACE
  SDL2::SDL2 PkgConfig::EPOXY PkgConfig::STB verdant_imgui verdant_bullet box2d::box2d
  nlohmann_json::nlohmann_json msgpackc-cxx spdlog::spdlog fmt::fmt glm::glm SQLite::SQLite3
  CLI11::CLI11 Threads::Threads)
