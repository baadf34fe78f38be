/*
 * Runs the installed handler instead of the box when one is set; otherwise shows a parentless
 * warning reading "error".
 */
#include "controls/error_box.h"

#include <QMessageBox>

namespace qm {
namespace {

ErrorBoxHandler handler = nullptr;

}  // namespace

void ShowErrorBox() {
  if (handler != nullptr) {
    handler();
    return;
  }
  QMessageBox::warning(nullptr, QString(), QStringLiteral("error"));
}

void SetErrorBoxHandler(ErrorBoxHandler h) {
  handler = h;
}

}  // namespace qm
