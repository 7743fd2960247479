// Closing a popup once per opening.
#include "game/ui/PopupClose.h"

#include "game/scenes/SceneManager.h"

namespace Vorn {

void ClosePopupOnce(bool& closing) {
    if (closing) return;
    closing = true;
    if (SceneManager* m = SceneManager::Instance()) m->ClosePopup();
}

} // namespace Vorn
