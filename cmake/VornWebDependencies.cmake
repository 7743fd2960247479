# The browser build's libraries (Emscripten). scripts/build-web builds them from Debian's source
# packages into VORN_WEB_PREFIX; the targets carry the names the desktop build gives them, so
# that the modules link the same way in both builds.
if(NOT VORN_WEB_PREFIX)
  message(FATAL_ERROR "The browser build is made by scripts/build-web (make web), which sets VORN_WEB_PREFIX")
endif()
set(_web_include ${VORN_WEB_PREFIX}/include)
set(_web_lib ${VORN_WEB_PREFIX}/lib)

# Fills the gaps of Emscripten's libc and libc++ in every unit (see the header).
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/platform/web/include/VornWebCompat.h")

function(vorn_web_library name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} INTERFACE ${ARG_INCLUDES})
  target_link_libraries(${name} INTERFACE ${ARG_LIBS})
endfunction()

# -pthread is in every unit's flags already.
vorn_web_library(Threads::Threads)
vorn_web_library(nlohmann_json::nlohmann_json INCLUDES ${_web_include})
vorn_web_library(PkgConfig::STB INCLUDES ${_web_include}/stb)
vorn_web_library(Freetype::Freetype INCLUDES ${_web_include}/freetype2 LIBS ${_web_lib}/libfreetype.a)
vorn_web_library(PkgConfig::SDL2 INCLUDES ${_web_include}/SDL2 LIBS ${_web_lib}/libSDL2.a)
# By full path: -lSDL2_mixer would pick Emscripten's port, which downloads.
vorn_web_library(PkgConfig::SDL2_MIXER INCLUDES ${_web_include}/SDL2 LIBS ${_web_lib}/libSDL2_mixer.a)
# WebGL 2 needs no loader; the stand-in header maps epoxy's one query.
vorn_web_library(PkgConfig::EPOXY INCLUDES ${CMAKE_SOURCE_DIR}/platform/web/include)
vorn_web_library(Vorn::Bullet INCLUDES ${_web_include}/bullet
  LIBS ${_web_lib}/libBulletDynamics.a ${_web_lib}/libBulletCollision.a ${_web_lib}/libLinearMath.a)
# Recast/Detour has no source package to build from: engine/nav's browser backend reaches the
# WebAssembly port that the page loads instead, and no target stands for it here.
