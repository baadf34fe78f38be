// The controls of the gallery, each built from the skin pack and put into
// each of its states.
#pragma once

#include <vector>

#include "contact_sheet.h"
#include "skin_pack.h"

namespace qm::gallery {

std::vector<Shot> TakeShots(SkinPack& pack);

}  // namespace qm::gallery
