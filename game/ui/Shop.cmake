# The shop screen and its slots.
target_sources(vorn_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ShopRegister.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShopItemView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIShop.cpp
)
