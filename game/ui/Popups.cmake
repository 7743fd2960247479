# The settings, rating and exit popups with their switch and drop-down widgets.
target_sources(vorn_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CustomToggle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupClose.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupsRegister.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsUI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIExit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIRate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UISettings.cpp
)
