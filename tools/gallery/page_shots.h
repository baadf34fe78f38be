// The real settings page and its warnings, built from the skin pack, in
// every language and in a few states.
#pragma once

#include <vector>

#include "contact_sheet.h"
#include "skin_pack.h"

namespace qm::gallery {

void TakePageShots(SkinPack& pack, std::vector<Shot>& shots);

}  // namespace qm::gallery
