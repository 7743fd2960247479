target_sources(vorn_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TornadoRegister.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Tornado.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Vehicle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SellMachine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrunkCounter.cpp
)
