// The rating prompt: the player picks a rating from 1 to 5; above 3 the store's page of the game
// opens; the popup then thanks the player and closes itself a second later.
#pragma once

#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "game/scenes/SceneBase.h"

#include <functional>
#include <vector>

namespace Engine {
class Button;
}

namespace Vorn {

class UIRate : public Popup {
public:
    /// The data of an open request that wants to hear when the prompt has really opened (the
    /// home screen's own prompt counts as shown only then).
    struct OpenedNotice {
        std::function<void()> opened;
    };

    static void DeclareType(Engine::TypeBuilder<UIRate>& t);

    /// Records a rating of `count` (the value bound to the pressed control).
    void Rate(int count);
    /// Closes the top popup.
    void Close();
    void OnBackButtonPressed() override { Close(); }
    void Init(const std::any& data) override;

    // Layout fields, in declaration order.
    /// Shown after rating.
    Engine::Handle<Engine::Button> thankButton;
    /// The rating controls, hidden after rating.
    std::vector<Engine::Handle<Engine::Node>> buttons;

    /// Ratings above this open the store page.
    static constexpr int STORE_RATING = 3;
    /// Seconds between the rating and the close.
    static constexpr float CLOSE_DELAY = 1.0f;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowRatingControls(bool shown);

    bool rated_ = false;
    bool closing_ = false;
    Engine::TweenPtr close_;
};

} // namespace Vorn
