target_sources(vorn_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ControllerRegister.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CountingTimer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataConfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Gameplay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelBoard.cpp
)
