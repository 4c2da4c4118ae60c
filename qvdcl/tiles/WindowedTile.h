// What windowed tiles share: the control's rectangle from the layout, and
// the creation of the control with the next control id and a font.
#pragma once
#include "mfc/Wnd.h"
#include "tiles/DCLObject.h"

namespace DCLNamespace {

// The layout box: x, y, x + width, y + height.
RECT layoutRect(const LayoutRecord& record);
// "is_enabled" exactly "false" adds WS_DISABLED.
DWORD enabledStyle(const DCLObject& tile);
// Sets the font and redraws.
void useFont(CWnd& window, HFONT font);
// The dialog window a tile is created in (null for a dialog without one).
CWnd* dialogWindowOf(DCLObject& tile);

}  // namespace DCLNamespace
