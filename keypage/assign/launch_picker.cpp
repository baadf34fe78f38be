/*
 * Shows the launch page's file dialog: LaunchStartFolder picks the first listed path that is an
 * existing folder, else the home folder, and ChooseLaunchFile opens Qt's own dialog there for one
 * existing file, returning its path or nothing.
 */
#include "keypage/assign/launch_picker.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace qm::assign {

QString LaunchStartFolder(std::initializer_list<const char*> folders) {
  for (const char* folder : folders) {
    // A path that exists but is a file, not a folder, is skipped like a missing one.
    if (QFileInfo(QString::fromUtf8(folder)).isDir()) return QString::fromUtf8(folder);
  }
  return QDir::homePath();
}

QString LaunchStartFolder() {
  return LaunchStartFolder({"/usr/share/applications"});
}

std::optional<QString> ChooseLaunchFile(QWidget* parent) {
  QFileDialog dialog(parent);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilter(QFileDialog::tr("All Files (*)"));
  dialog.setDirectory(LaunchStartFolder());
  // Qt's own dialog keeps links and .desktop files as they are; a platform
  // dialog may hand back their targets.
  dialog.setOptions(QFileDialog::DontResolveSymlinks | QFileDialog::ReadOnly |
                    QFileDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  // An accepted dialog with no selection also gives nothing.
  if (files.isEmpty()) return std::nullopt;
  return files.front();
}

}  // namespace qm::assign
