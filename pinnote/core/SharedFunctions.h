// What the multileader commands and dialogs share: layer and block tests,
// block records, style names, the two name messages and angle snapping.
#pragma once
#include "oda/DbObjectId.h"
#include "oda/GePoint3d.h"
#include "oda/OdString.h"

class OdDbBlockTableRecord;

// False when the entity or its layer cannot be opened.
bool isEntityOnLockedLayer(const OdDbObjectId& entity);
// Whether the block defines an attribute that is not constant: the values
// a multileader of the block asks for and keeps.
bool blockHasVariableAttributes(const OdDbObjectId& block);
// Empty for an invalid id or an object that is no block record.
OdString getBlockRecordName(const OdDbObjectId& id);
// Adds a new record to the current drawing's block table: true with its
// id (the record closed), else false with the record deleted.
bool addBlockRecord(OdDbBlockTableRecord* record, OdDbObjectId& id);
// A name the current drawing's style dictionary does not hold, made from
// the wanted one: "副本 X", then "副本 (2) X", ... False for an empty name.
bool makeUniqueMLeaderStyleName(const OdString& wanted, OdString& unique);
// The message dialogs on a style name: its modal result.
int showInvalidNameCharsMessage();
int showEmptyNameMessage(const OdString& title);
// Whether the name holds a character a style name must not have.
bool hasInvalidNameChars(const OdString& name);
// The point whose direction from base is the nearest multiple of the
// increment in the UCS (the lower one on a tie), at the point's planar
// distance and the base's UCS elevation; increment 0 keeps the direction.
// Points in and out are WCS.
OdGePoint3d snapToAngleIncrement(double increment, const OdGePoint3d& base, const OdGePoint3d& point);
// The first point of the group code in the entity's data list (the host's
// qvdbEntGet): false, point untouched, when there is none.
bool entityDataPoint(const OdDbObjectId& entity, int code, OdGePoint3d& point);
