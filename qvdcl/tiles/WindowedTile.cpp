/*
 * Turns a layout record into corner coordinates and the enabled attribute into a window style bit.
 */
#include "tiles/WindowedTile.h"


namespace DCLNamespace {

RECT layoutRect(const LayoutRecord& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }

DWORD enabledStyle(const DCLObject& tile) { return tile.attributeIs(L"is_enabled", L"false") ? WS_DISABLED : 0; }

}  // namespace DCLNamespace
