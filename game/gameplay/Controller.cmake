target_sources(vorn_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ControllerRegister.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Gameplay.cpp
)
