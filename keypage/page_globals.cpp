/*
 * Shared page library state: busy flag, open library menu, resources built on first use.
 */
#include "keypage/page_globals.h"

namespace qm {

int g_pageBusy = 0;
CBtnMenu* g_libraryMenu = nullptr;

PageResources& LibraryResources() {
  static PageResources resources;
  return resources;
}

}  // namespace qm
