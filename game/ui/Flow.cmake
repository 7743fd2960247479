target_sources(vorn_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FlowRegister.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameFlowStates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameplayScene.cpp
)
