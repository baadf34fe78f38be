/*
 * Forwards each exported entry point to the library's single application object, so all of the
 * host's calls act on one shared page state; ProcessParentDef and a null message are answered
 * without touching it.
 */
#include "keypage/library/page_exports.h"

#include "keypage/library/key_page_app.h"

int InitialPageInfo(qm::HWND host) {
  return qm::TheKeyPageApp().InitialPageInfo(host);
}

int SetPreAndNextDev(const char16_t* previous, const char16_t* next) {
  return qm::TheKeyPageApp().SetPreAndNextDev(previous, next);
}

qm::HWND UnIntialPageInfo() {
  return qm::TheKeyPageApp().UnIntialPageInfo();
}

int ProcessFunction(qm::UINT msg, qm::WPARAM wParam, qm::LPARAM lParam) {
  return qm::TheKeyPageApp().ProcessFunction(msg, wParam, lParam);
}

int ProcessParentDef(qm::UINT, qm::WPARAM, qm::LPARAM) {
  return 1;
}

int DllPreTranslateMessage(const qm::MSG* msg) {
  return msg != nullptr ? qm::TheKeyPageApp().PreTranslateMessage(*msg) : 0;
}
