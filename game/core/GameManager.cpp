// Boot sequence.
#include "game/core/GameManager.h"

#include "engine/core/Time.h"
#include "game/persistence/Preference.h"
#include "game/persistence/Profile.h"
#include "game/scenes/SceneManager.h"
#include "game/services/Config.h"
#include "platform/core/Services.h"

namespace Vorn {

using Engine::Log;
using Engine::Str;

void GameManager::OnCreate() {
    static bool resetRegistered = false;
    if (!resetRegistered) {
        resetRegistered = true;
        detail::SingletonResets().push_back([] { firebaseOK_ = false; });
    }
    createdAt_ = Engine::Time::RealtimeSinceStartup();

    Engine::Time::SetTargetFrameRate(TARGET_FRAME_RATE);
    Log::Info(Str("Target frame rate set to ", TARGET_FRAME_RATE));

    auto& services = Platform::Services::Get();
    services.designEvents->Initialize();

    const std::thread::id mainThread = std::this_thread::get_id();
    Platform::AnalyticsBackend* analytics = services.analytics.get();
    analytics->CheckAndFixDependenciesAsync([analytics, mainThread](Platform::DependencyStatus status) {
        bool worker = std::this_thread::get_id() != mainThread;
        Log::Info(Str("Analytics dependency check finished on ",
                      worker ? "a worker thread" : "the main thread", ": ", Platform::ToString(status)));
        if (status != Platform::DependencyStatus::Available) return;
        analytics->SetAnalyticsCollectionEnabled(true);
        firebaseOK_ = true;
    });

    services.social->Init();
    // The options service applies the player's picture options (anti-aliasing) as it starts.
    Preference::Instance();
}

void GameManager::OnUpdate() {
    if (FirebaseOK()) {
        StartGame();
        return;
    }
    if (Engine::Time::RealtimeSinceStartup() - createdAt_ >= ANALYTICS_WAIT_SECONDS) {
        Log::Warning(Str("Analytics dependencies not confirmed after ", ANALYTICS_WAIT_SECONDS,
                         " s; starting without the analytics service"));
        StartGame();
    }
}

void GameManager::StartGame() {
    SetEnabled(false); // what follows runs exactly once
    // The player's profile loads before any screen reads it.
    Profile::Instance();
    Config::Instance()->Init();
    if (SceneManager* scenes = SceneManager::Instance())
        scenes->OpenScene(SceneID::Gameplay, {}, SceneOpenType::Additive);
}

} // namespace Vorn
