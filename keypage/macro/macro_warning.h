// How the macro editor asks and tells: the warning dialog for its codes, and
// a message box for a failure the codes have no text for.
#pragma once

#include <string_view>

#include "platform/window/window.h"

namespace qm {

// With an empty text the warning dialog of code; else a message box with
// the text. Returns IDOK or IDCANCEL.
int ShowMacroWarning(Window* owner, int code, std::u16string_view text);

}  // namespace qm
