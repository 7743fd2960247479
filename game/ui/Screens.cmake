target_sources(vorn_game PRIVATE)
