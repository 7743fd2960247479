// The exit prompt.
#include "game/ui/UIExit.h"

#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"
#include "game/scenes/PopupAnimation.h"
#include "game/ui/PopupClose.h"

namespace Vorn {

void UIExit::DeclareType(Engine::TypeBuilder<UIExit>& t) {
    DeclarePopupFields(t);
    t.Method("Exit", &UIExit::Exit).Method("Back", &UIExit::Back);
}

void UIExit::Exit() {
    Engine::MainLoop* loop = Engine::MainLoop::Current();
    if (!loop) {
        Engine::Log::Error("Exit: no main loop is running; nothing to quit");
        return;
    }
    Engine::Log::Info("Exit: quitting at the player's request");
    loop->RequestQuit();
}

void UIExit::Back() {
    ClosePopupOnce(closing_);
}

} // namespace Vorn
