/*
 * Builds the frame's look from FrameSkins.xml: the BASE/BK_MASK image in the skins folder gives
 * the window size and, through MaskRegion, the outline; the DEBUG section gives the debug flag and
 * name.
 */
#include "hub/frame_skin.h"

#include <QImage>

#include "controls/skin/skin_image.h"
#include "controls/skin/skin_value.h"
#include "storage/text.h"

namespace qm {

FrameSkin LoadFrameSkin(XmlDocument& frameSkins, const std::string& frameFolder) {
  FrameSkin skin;
  const std::string skinsFolder = frameFolder + "skins/";
  const std::u16string mask = SkinValue(frameSkins, u"BASE", u"BK_MASK");
  QImage image;
  int width = 0;
  int height = 0;
  if (!mask.empty() && LoadSkinImage(skinsFolder + WideToUtf8(mask), image, &width, &height)) {
    skin.size = QSize(width, height);
    std::optional<QRegion> region = MaskRegion(image);
    // The size stays set even when the mask yields no outline.
    if (region && !region->isEmpty()) skin.outline = std::move(region);
  }
  skin.debug = ParseDecimal(SkinValue(frameSkins, u"DEBUG", u"DEBUG")) != 0;
  skin.debugName = SkinValue(frameSkins, u"DEBUG", u"DEBUG_NAME");
  return skin;
}

}  // namespace qm
