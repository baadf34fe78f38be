// Pictures for checking the pack by eye: every image as PNG, a contact sheet
// of all of them, and mock-ups of the windows with their texts in place.
#pragma once

#include <QImage>
#include <QString>
#include <map>
#include <string>

namespace skingen {

void WritePreviews(const QString& folder, const std::map<QString, QImage>& images,
                   const std::string& stringsTable);

}  // namespace skingen
