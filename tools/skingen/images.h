// Every image of the pack, drawn from the layout.
#pragma once

#include <QImage>

#include "draw.h"

namespace skingen {

// The page: its state images (Set gives the reassigned-key faces) and mask.
QImage PageImage(State state);
QImage PageMask();
QImage EnterMask();
// Menu rows: width and height of one row; hover rows are highlighted.
QImage MenuRow(QSize size, bool hover);

// The lighting panel.
QImage LightingBase();
QImage LightingImage(State state);  // MAIN_NORMAL, MAIN_OVER, MAIN_DOWN
QImage LightingCustomise(State state);
QImage LightingBreathing(State state);  // tracks and colour choices
QImage SliderThumb();
QImage LightingMask();

// The key assignment dialog and the macro editor.
QImage KeyAssignmentBase();
QImage KeyAssignmentImage(State state);
QImage MacroImage(State state);

// The image scroll bar of the macro list: 9 cells of 14 x 14 pixels in 3
// state rows (normal, hover, pressed); cells 0-3 the vertical bar's up
// arrow, down arrow, thumb and page area, 4-7 the horizontal bar's, 8 the
// corner where two bars meet.
QImage ScrollBarImage();

// The warning dialogs: 0 questions, 1 notices, 2 the key warning with its mask.
QImage WarnImage(int section, State state);
QImage DisableWarnMask();

// The frame's outline and its warning.
QImage FrameMask();
QImage FrameWarnImage(State state);

// The agent's progress window.
QImage ProgressBackground();
QImage ProgressFill();
QImage ProgressMask();

}  // namespace skingen
