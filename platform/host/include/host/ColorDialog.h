// The host's colour dialog, headless: the colour is answered as the
// dialog's colour name field would be filled in, one input line: an index
// 1-255, "ByLayer" or "ByBlock" (when meta colours are allowed), or
// "r,g,b" (when the true-colour tab is shown). Enter takes the colour
// shown; a name the dialog does not know is asked again.
#pragma once
#include "host/Export.h"
#include "oda/CmColor.h"

// The index colour dialog: the index (1-255; 256 ByLayer and 0 ByBlock
// with meta colours) shown first and chosen. 1 when a colour was chosen,
// 0 when cancelled.
QVHOST_API int qvedSetColorDialog(int& index, bool allowMetaColor, int currentLayerColor);
// Tabs: 1 index colours, 2 true colours, 4 colour books.
QVHOST_API int qvedSetColorDialogTrueColor(OdCmColor& color, bool allowMetaColor, const OdCmColor& layerColor,
                                           int tabs);
