target_sources(vorn_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ActorsRegister.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Stickman.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Bomb.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Obstacle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Movers.cpp
)
