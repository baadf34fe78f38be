// The controls of the gallery, each built from the skin pack and put into
// each of its states.
#pragma once

#include <vector>

#include "contact_sheet.h"
#include "skin_pack.h"

namespace qm::gallery {

std::vector<Shot> TakeShots(SkinPack& pack);
// The lighting panel of the page library in each group of its effects.
void AddLightingShots(SkinPack& pack, std::vector<Shot>& shots);

}  // namespace qm::gallery
