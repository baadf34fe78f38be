// All pictures of the gallery on one sheet, each with its name below it.
#pragma once

#include <QImage>
#include <string>
#include <vector>

namespace qm::gallery {

struct Shot {
  std::string name;  // also the file name, without ".png"
  QImage image;
};

QImage ContactSheet(const std::vector<Shot>& shots);

}  // namespace qm::gallery
