/*
 * Finds the profile whose linked programs name an executable. Each stored path is cut to its file
 * name and compared with the executable ignoring case, profiles in index order and slots in order,
 * so the first match wins.
 */
#include "agent/linked_programs.h"

#include <QString>

#include "storage/text.h"

namespace qm {
namespace {

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b) {
  return QString::fromUtf16(a.data(), static_cast<qsizetype>(a.size()))
             .compare(QString::fromUtf16(b.data(), static_cast<qsizetype>(b.size())),
                      Qt::CaseInsensitive) == 0;
}

}  // namespace

std::u16string LinkedProgramFileName(std::u16string_view path) {
  const std::size_t slash = path.find_last_of(u"/\\");
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

std::optional<int> LinkedProfileFor(std::u16string_view executable,
                                    std::span<const LinkedPrograms> links) {
  if (executable.empty() || SameIgnoringCase(executable, kNeverLinkedProgram)) return std::nullopt;
  for (std::size_t profile = 0; profile < links.size(); ++profile) {
    for (const auto& slot : links[profile].LinkExe) {
      const std::u16string name = LinkedProgramFileName(FieldText(slot));
      // Empty slots are skipped; e.g. a slot holding C:\Apps\Tool.EXE yields Tool.EXE, which
      // matches tool.exe.
      if (!name.empty() && SameIgnoringCase(name, executable)) return static_cast<int>(profile);
    }
  }
  return std::nullopt;
}

}  // namespace qm
