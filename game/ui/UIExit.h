// The exit prompt, opened by the back key on the home screen: Exit quits the game through the
// engine's quit, which ends the frame loop and runs the quit hooks, so the save and the
// preferences reach the disk; Back and the back key close the prompt.
#pragma once

#include "game/scenes/SceneBase.h"

namespace Vorn {

class UIExit : public Popup {
public:
    static void DeclareType(Engine::TypeBuilder<UIExit>& t);

    /// Quits the application.
    void Exit();
    /// Closes the top popup.
    void Back();
    void OnBackButtonPressed() override { Back(); }

protected:
    void OnEnable() override { closing_ = false; }

private:
    bool closing_ = false;
};

} // namespace Vorn
