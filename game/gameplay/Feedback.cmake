# What play feels like at its key moments: the bomb's blast, the sell machine's coins and ring,
# the whoosh of captured pieces.
target_sources(vorn_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BombBlast.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FeedbackReport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SellFeedback.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundRateLimit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SuctionWhoosh.cpp
)
