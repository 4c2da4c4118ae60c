// The names of a drawing's layouts, as the host's layout manager shows
// them: "Model" for model space, "Layout1" for "*Paper_Space" and
// "Layout<N+2>" for "*Paper_Space<N>".
#pragma once
#include "host/Export.h"
#include "oda/OdString.h"

class OdDbBlockTableRecord;

// Empty for a block that is no layout.
QVHOST_API OdString qvhostLayoutName(const OdDbBlockTableRecord& block);
// The layout of the working drawing's current space; empty without one.
QVHOST_API OdString qvhostCurrentLayoutName();
