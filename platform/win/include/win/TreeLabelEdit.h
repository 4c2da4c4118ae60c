// Label editing in tree views (win/Controls.h): TVM_EDITLABELW asks the
// parent (TVN_BEGINLABELEDITW, non-zero refuses) and then shows an "Edit"
// child over the item's label holding its text, all of it selected
// (TVM_GETEDITCONTROL answers it). Enter in the box, TVM_ENDEDITLABELNOW
// with FALSE or a new TVM_EDITLABELW end the edit with the box's text;
// Escape and TVM_ENDEDITLABELNOW with TRUE end it without one (pszText
// null). TVN_ENDLABELEDITW tells the parent, whose non-zero answer makes
// the text the item's label. The box goes either way.
#pragma once
#include "win/Controls.h"

#define TVM_EDITLABELW 0x1141
#define TVM_GETEDITCONTROL 0x110F
#define TVM_ENDEDITLABELNOW 0x1116
#define TVN_BEGINLABELEDITW (TVN_FIRST - 59)
#define TVN_ENDLABELEDITW (TVN_FIRST - 60)

struct NMTVDISPINFOW {
  NMHDR hdr;
  TVITEMW item;
};
