// The small pictures drawn left of the event list's rows: a mouse with an
// arrow for mouse-button presses and releases, arrows for key presses and
// releases, and the two movement directions.
#pragma once

#include <QImage>

#include "keypage/macro/macro_events.h"

namespace qm {

// The picture of an icon, in the size the list draws it; empty for kNone.
QImage RowIconImage(RowIcon icon);

}  // namespace qm
