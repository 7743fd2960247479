target_sources(vorn_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ScreensRegister.cpp
)
