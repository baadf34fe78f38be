/*
 * With an empty text this returns the warning dialog's own result for the code; with a text it
 * shows a Qt warning box and always returns IDOK.
 */
#include "keypage/macro/macro_warning.h"

#include <QMessageBox>
#include <QWidget>

#include "keypage/warning/warning_dlg.h"

namespace qm {

int ShowMacroWarning(Window* owner, int code, std::u16string_view text) {
  if (text.empty()) return CWarningDlg(owner, code).DoModal();
  QMessageBox::warning(owner != nullptr ? owner->widget() : nullptr, QStringLiteral("Quillmark"),
                       QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
  return IDOK;
}

}  // namespace qm
