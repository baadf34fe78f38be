// The one message box of the skinned windows: "error", shown when a window
// outline cannot be made from its mask image.
#pragma once

namespace qm {

void ShowErrorBox();

// Tests and programs without a user replace the box; null restores it.
using ErrorBoxHandler = void (*)();
void SetErrorBoxHandler(ErrorBoxHandler handler);

}  // namespace qm
