// The frame's own look from FrameSkins.xml: the window outline and size from
// one mask image, and the debug settings.
#pragma once

#include <QRegion>
#include <QSize>
#include <optional>
#include <string>

#include "storage/xml_document.h"

namespace qm {

struct FrameSkin {
  // The outline; none when the mask image is missing or all white.
  std::optional<QRegion> outline;
  // The mask image's size; empty when there is no mask image.
  QSize size;
  bool debug = false;
  std::u16string debugName;
};

// Reads BASE/BK_MASK from the skins folder (frame folder + "skins/") and the
// DEBUG section.
FrameSkin LoadFrameSkin(XmlDocument& frameSkins, const std::string& frameFolder);

}  // namespace qm
