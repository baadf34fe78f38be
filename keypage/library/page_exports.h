// The six functions a host program finds in Setting.so by name. Window
// handles are the platform's handles: the host and the page share one
// platform library, so they name the same windows.
#pragma once

#include <cstdint>

#include "platform/window/messages.h"

#define QM_PAGE_EXPORT extern "C" __attribute__((visibility("default")))

// Builds and shows the page inside the host window. Always 1.
QM_PAGE_EXPORT int InitialPageInfo(qm::HWND host);
// Keeps the names of the neighbouring devices (null counts as empty) and
// hands them to the page; 1 when a page exists, else 0.
QM_PAGE_EXPORT int SetPreAndNextDev(const char16_t* previous, const char16_t* next);
// Destroys the page and lets the host window go; returns its handle.
QM_PAGE_EXPORT qm::HWND UnIntialPageInfo();
// 0x5401 (the keyboard's link): with wParam 0 the host is closed. 0 when the
// page took the message, 1 for every other message or without a page.
QM_PAGE_EXPORT int ProcessFunction(qm::UINT msg, qm::WPARAM wParam, qm::LPARAM lParam);
// Nothing to do for the host's other messages; 1.
QM_PAGE_EXPORT int ProcessParentDef(qm::UINT msg, qm::WPARAM wParam, qm::LPARAM lParam);
// The page's look at a key message before the host dispatches it; nonzero
// when the page consumed it (Escape and Enter never close the page).
QM_PAGE_EXPORT int DllPreTranslateMessage(const qm::MSG* msg);
