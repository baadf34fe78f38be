// State the page and its dialogs share inside one loaded page library. All of
// it is used on the user-interface thread only.
#pragma once

namespace qm {

class CBtnMenu;

// 1 while the key assignment dialog or the macro editor is open. The dialogs
// set it when they are shown and clear it when they close; while it is set
// the page ignores its buttons and does not let the host window be dragged.
extern int g_pageBusy;

// The one popup menu of the library's dialogs that is open (an effect or
// insert menu), or null. A click on the page closes it. The window that
// opens a menu stores it here and clears it when the menu goes.
extern CBtnMenu* g_libraryMenu;

}  // namespace qm
