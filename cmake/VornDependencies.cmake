# Finds every third-party library the game links against. All come from Debian packages
# installed by scripts/install-deps; nothing is downloaded at build time.
if(EMSCRIPTEN)
  include(VornWebDependencies)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(nlohmann_json 3 REQUIRED)
find_package(Freetype REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

# Debian's own Bullet config file is broken; CMake's bundled module works (single precision).
find_package(Bullet REQUIRED MODULE)
if(NOT TARGET Vorn::Bullet)
  add_library(Vorn::Bullet INTERFACE IMPORTED)
  target_include_directories(Vorn::Bullet INTERFACE ${BULLET_INCLUDE_DIRS})
  target_link_libraries(Vorn::Bullet INTERFACE ${BULLET_LIBRARIES})
endif()

# Recast/Detour ship neither CMake nor pkg-config files.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
if(NOT TARGET Vorn::Recast)
  add_library(Vorn::Recast INTERFACE IMPORTED)
  target_include_directories(Vorn::Recast INTERFACE ${RECAST_INCLUDE_DIR})
  target_link_libraries(Vorn::Recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})
endif()

if(VORN_TESTS)
  find_package(GTest REQUIRED)
endif()
if(VORN_BENCH)
  find_package(benchmark REQUIRED)
endif()
