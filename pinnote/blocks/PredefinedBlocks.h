// The six blocks a multileader style may use as content without the
// drawing defining them: a detail callout and five tag shapes, each with
// an attribute for its number, made on first use in inch or millimetre
// sizes as the drawing's MEASUREMENT says.
#pragma once
#include "oda/DbObjectId.h"
#include "oda/OdString.h"

class OdDbDatabase;

enum PredefinedBlockType {
  kDetailCallout = 0,
  kTagSlot = 1,
  kTagCircle = 2,
  kTagBox = 3,
  kTagHexagon = 4,
  kTagTriangle = 5,
};

// The block's name ("_TagCircle", ...); empty for a type out of range.
OdString predefinedBlockName(int type);
// The current drawing's definition of the block, made when missing; the
// null id without a drawing, for a type out of range or when the drawing
// refuses the new definition.
OdDbObjectId getPredefinedBlock(int type);
// False for a missing database.
bool blockTableHasName(const OdString& name, OdDbDatabase* database);
