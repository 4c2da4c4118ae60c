// What windowed tiles share: the control's rectangle from the layout and
// the enabled state their attributes ask for.
#pragma once
#include "mfc/Wnd.h"
#include "tiles/DCLObject.h"

namespace DCLNamespace {

// The layout box: x, y, x + width, y + height.
RECT layoutRect(const LayoutRecord& record);
// "is_enabled" exactly "false" adds WS_DISABLED.
DWORD enabledStyle(const DCLObject& tile);

}  // namespace DCLNamespace
