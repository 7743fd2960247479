// The whole game in the test's own process, headless on the null renderer with a fixed frame time,
// for tests that reach into its objects while it runs.
#pragma once

#include "app/vorn/GameRuntime.h"
#include "game/core/Singleton.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace VornTest {

inline std::unique_ptr<VornApp::GameRuntime>
StartGame(const std::filesystem::path& data, bool autoplay = false, int width = 540, int height = 960) {
    Vorn::ResetSingletonsForNewRun();
    VornApp::Options o;
    o.headless = true;
    o.renderer = "null";
    o.fixedDt = 1.0 / 60.0;
    o.autoplay = autoplay;
    o.width = width;
    o.height = height;
    o.assetsDir = VORN_ASSETS_DIR;
    auto game = std::make_unique<VornApp::GameRuntime>(o, data);
    EXPECT_TRUE(game->Start());
    return game;
}

/// Runs frames until pred holds, at most `frames` of them; whether it held.
template <typename Pred> bool RunUntil(VornApp::GameRuntime& game, Pred pred, int frames) {
    for (int i = 0; i < frames; ++i) {
        if (pred()) return true;
        game.Loop().Frame();
    }
    return pred();
}

} // namespace VornTest
