// The boot component of the first screen: fixes the frame rate, starts the analytics SDKs, waits
// for the analytics backend to confirm its dependencies (the check finishes on a worker thread and
// only sets the atomic FirebaseOK), then loads the remote configuration and opens the gameplay
// screen, exactly once. If the confirmation never comes, boot goes on without the analytics
// service after ANALYTICS_WAIT_SECONDS of real time, with a warning.
#pragma once

#include "game/core/Singleton.h"

#include <atomic>
#include <thread>

namespace Vorn {

class GameManager : public Singleton<GameManager> {
public:
    /// Lives in the boot screen with its references; never made empty.
    static constexpr ServiceOrigin ORIGIN = ServiceOrigin::PlacedInScreen;
    static constexpr int TARGET_FRAME_RATE = 60;
    static constexpr double ANALYTICS_WAIT_SECONDS = 5.0;

    /// True once the analytics backend has confirmed its dependencies; written once.
    static bool FirebaseOK() { return firebaseOK_.load(); }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void StartGame();

    static inline std::atomic<bool> firebaseOK_{false};
    double createdAt_ = 0;
};

} // namespace Vorn
