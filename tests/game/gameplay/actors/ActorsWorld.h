// A game test run for the level's actors: the voxel world's controller, level and recording
// tornado, with navigation, a controller that can be put into play, and a few builders.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/scene/Layout.h"
#include "engine/tween/Tween.h"
#include "tests/game/voxel/VoxelWorldFixture.h"

#include <memory>
#include <string>

namespace actors_test {

class ActorsWorld : public voxel_world_test::VoxelWorld {
public:
    explicit ActorsWorld(double frameTime = 1.0 / 60.0) {
        if (frameTime != 1.0 / 60.0) loop.Loop().SetFixedFrameTime(frameTime);
        loop.Step(); // the loop's first frame has no length
    }

    /// The controller's current state becomes its play state.
    void StartPlay() {
        if (!gameplay->playState) gameplay->playState = std::make_unique<Vorn::GameState>();
        gameplay->StateManager().ChangeState(gameplay->playState.get());
    }
    void StopPlay() { gameplay->StateManager().ChangeState(nullptr); }

    /// A layout parsed from text (a test template).
    static std::shared_ptr<Engine::Layout> LayoutOf(const std::string& text) {
        return VornTest::ParseLayout("test-template", text);
    }

    size_t Tweens() const { return Engine::TweenManager::Current()->ActiveCount(); }
};

} // namespace actors_test
