// quillmark-gallery --out DIR [--skins DIR]
//
// Builds every skinned control from the keyboard's skin pack in each of its
// states and writes one PNG per control and state into DIR, plus
// contact-sheet.png with all of them, so the look can be checked by eye.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "contact_sheet.h"
#include "shots.h"
#include "skin_pack.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: quillmark-gallery --out DIR [--skins DIR]\n");
  return 2;
}

// The offscreen platform warns about every mouse capture; the pictures do
// not need it.
QtMessageHandler standard = nullptr;

void QuietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && text.startsWith(QStringLiteral("This plugin does not support"))) {
    return;
  }
  if (standard != nullptr) standard(type, context, text);
}

bool Save(const QImage& image, const std::string& path) {
  if (image.isNull() || !image.save(QString::fromStdString(path), "PNG")) {
    std::fprintf(stderr, "quillmark-gallery: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  std::string skins;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--out" || arg == "--skins") && i + 1 < argc) {
      (arg == "--out" ? out : skins) = argv[++i];
    } else {
      return Usage();
    }
  }
  if (out.empty()) return Usage();
  // The pictures are drawn off screen, whatever the session has.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  standard = qInstallMessageHandler(QuietOffscreenNotes);
  QApplication app(argc, argv);

  qm::gallery::SkinPack pack;
  std::string error;
  if (!qm::gallery::LoadSkinPack(skins.empty() ? qm::gallery::DefaultSkinFolder() : skins, pack,
                                 error)) {
    std::fprintf(stderr, "quillmark-gallery: %s\n", error.c_str());
    return 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "quillmark-gallery: cannot create %s: %s\n", out.c_str(),
                 ec.message().c_str());
    return 1;
  }
  const std::vector<qm::gallery::Shot> shots = qm::gallery::TakeShots(pack);
  bool ok = !shots.empty();
  for (const qm::gallery::Shot& shot : shots)
    ok &= Save(shot.image, out + "/" + shot.name + ".png");
  ok &= Save(qm::gallery::ContactSheet(shots), out + "/contact-sheet.png");
  std::printf("%zu pictures and contact-sheet.png in %s\n", shots.size(), out.c_str());
  return ok ? 0 : 1;
}
