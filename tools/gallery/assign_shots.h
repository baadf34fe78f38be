// The key assignment dialog, each of its pages in English and in Simplified
// Chinese.
#pragma once

#include <vector>

#include "contact_sheet.h"
#include "skin_pack.h"

namespace qm::gallery {

void AddKeyAssignmentShots(SkinPack& pack, std::vector<Shot>& shots);

}  // namespace qm::gallery
