// Closing a popup once per opening. The scene manager closes the topmost popup, and the close
// runs on a later frame: a second press of the close button, the back key or a timed close that
// comes in between would close the popup below as well.
#pragma once

namespace Vorn {

/// Asks the scene manager to close the top popup unless `closing` says this popup already did;
/// sets it. The popup clears it each time it opens.
void ClosePopupOnce(bool& closing);

} // namespace Vorn
