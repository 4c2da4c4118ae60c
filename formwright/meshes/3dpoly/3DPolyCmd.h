// 3DPOLY: a 3D polyline that is posted at once and grows in the drawing
// point by point, with Undo and Close; a locked current layer is unlocked
// only around each change.
#pragma once
#include "oda/DbEntity.h"
#include "verbhub3d/RxCommand.h"

class CQv3DPolyCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"3DPOLYCMD"; }
  int execute() override;

private:
  OdDb::LineWeight savedLineWeight = OdDb::kLnWt000;
};

// Locks or unlocks the current layer; wasLocked receives whether it was
// locked. Nothing happens (and wasLocked is untouched) without a current
// layer that can be opened.
void setCurrentLayerLocked(bool lock, bool& wasLocked);
// Erases the last vertex (not erased already) of the polyline.
void removeLastVertex(const OdDbObjectId& polylineId);
