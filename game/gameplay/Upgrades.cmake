# The upgrade screen, its prices and the tornado's side of the upgrades.
target_sources(vorn_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/UpgradesRegister.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIUpgrade.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TornadoUpgrades.cpp
)
