#include "app/vorn/GameReport.h"

#include "game/gameplay/GameplayReport.h"
#include "game/persistence/Report.h"
#include "game/scenes/SceneManager.h"
#include "game/services/ServicesReport.h"

namespace VornApp {

void AddGameReportSources(RunReport& report, Presentation& presentation) {
    report.AddSource([&presentation](nlohmann::json& r) {
        r["renderer"] = presentation.RendererName();
        auto stats = presentation.MedianStats();
        r["drawCalls"] = stats.drawCalls;
        r["triangles"] = stats.triangles;
        r["screenshots"] = presentation.ScreenshotsWritten();

        nlohmann::json scenes = nlohmann::json::array();
        nlohmann::json popups = nlohmann::json::array();
        // The report is built after quit, when Instance() answers none: find the manager directly.
        if (auto* world = Engine::World::Current()) {
            if (auto* m = world->FindObjectOfType<Vorn::SceneManager>()) {
                for (const auto& s : m->VisibleScenes())
                    if (s) scenes.push_back(s->GetNode()->Name());
                for (const auto& p : m->VisiblePopups())
                    if (p) popups.push_back(p->GetNode()->Name());
            }
        }
        r["scenes"] = scenes;
        r["popups"] = popups;
    });
    report.AddSource([](nlohmann::json& r) { Vorn::AddPersistenceReport(r); });
    report.AddSource([](nlohmann::json& r) { Vorn::AddGameplayReport(r); });
    report.AddSource([](nlohmann::json& r) { Vorn::AddServicesReport(r); });
}

} // namespace VornApp
