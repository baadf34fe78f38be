// The macro editor as the user sees it: empty, holding a recorded macro, and
// while recording, in English and in Simplified Chinese.
#pragma once

#include <vector>

#include "contact_sheet.h"
#include "skin_pack.h"

namespace qm::gallery {

void AddMacroShots(const SkinPack& pack, std::vector<Shot>& shots);

}  // namespace qm::gallery
