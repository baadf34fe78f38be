// The exported functions of KBHook.so and KBHook_B.so. KBHook.so reports
// keys and mouse buttons from "installhook" on; KBHook_B.so reports keys, and
// mouse buttons only between "installmousehook" and "removemousehook".
#include "kbhook/hook_state.h"

#define QM_HOOK_EXPORT extern "C" __attribute__((visibility("default")))

QM_HOOK_EXPORT void installhook(qm::HWND window) {
  qm::kbhook::Install(window);
}

QM_HOOK_EXPORT void enablehook(int enable) {
  qm::kbhook::Enable(enable != 0);
}

QM_HOOK_EXPORT void removehook() {
  qm::kbhook::Remove();
}

#if QM_KBHOOK_MOUSE_DEFAULT == 0
QM_HOOK_EXPORT void installmousehook(qm::HWND window) {
  qm::kbhook::DeliverMouse(true);
  qm::kbhook::Install(window);
}

QM_HOOK_EXPORT void removemousehook() {
  qm::kbhook::DeliverMouse(false);
}
#endif
