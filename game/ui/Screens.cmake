# The home screen and the global HUD.
target_sources(vorn_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ScreensRegister.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIHome.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIGlobal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FloatingText.cpp
)
