#include "app/vorn/GameReport.h"

#include "app/vorn/UiQuery.h"
#include "game/gameplay/GameplayReport.h"
#include "game/persistence/Report.h"
#include "game/services/ServicesReport.h"

namespace VornApp {

void AddGameReportSources(RunReport& report, Presentation& presentation) {
    report.AddSource([&presentation](nlohmann::json& r) {
        r["renderer"] = presentation.RendererName();
        auto stats = presentation.MedianStats();
        r["drawCalls"] = stats.drawCalls;
        r["triangles"] = stats.triangles;
        r["msaa"] = presentation.ScreenSamples();
        r["screenshots"] = presentation.ScreenshotsWritten();

        const ShownScreens shown = ShownScreenNames();
        r["scenes"] = shown.scenes;
        r["popups"] = shown.popups;
    });
    report.AddSource([](nlohmann::json& r) { Vorn::AddPersistenceReport(r); });
    report.AddSource([](nlohmann::json& r) { Vorn::AddGameplayReport(r); });
    report.AddSource([](nlohmann::json& r) { Vorn::AddServicesReport(r); });
}

} // namespace VornApp
