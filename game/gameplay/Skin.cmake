# The skins' looks and the component that dresses the tornado in one.
target_sources(vorn_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SkinLook.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TornadoSkin.cpp
)
