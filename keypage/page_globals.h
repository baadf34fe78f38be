// State the page and its dialogs share inside one loaded page library. All of
// it is used on the user-interface thread only.
#pragma once

#include "keypage/page_resources.h"

namespace qm {

class CBtnMenu;

// The library folder, the three skin documents and the data folder of the
// loaded page library. InitialPageInfo loads them; every window of the
// library draws from them; they stay until the library is unloaded.
PageResources& LibraryResources();

// 1 while the key assignment dialog or the macro editor is open. The dialogs
// set it when they are shown and clear it when they close; while it is set
// the page ignores its buttons and does not let the host window be dragged.
extern int g_pageBusy;

// The one popup menu of the library's dialogs that is open (an effect or
// insert menu), or null. A click on the page closes it. The window that
// opens a menu stores it here and clears it when the menu goes.
extern CBtnMenu* g_libraryMenu;

}  // namespace qm
