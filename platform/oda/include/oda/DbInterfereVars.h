// A drawing's interference settings: INTERFERECOLOR (the colour of new
// interference objects, red until set), INTERFEREOBJVS and INTERFEREVPVS
// (the visual styles of the objects and of the viewport during a check,
// the drawing's "Realistic" and "Wireframe" until set). They live in a
// record of the named-objects dictionary, "QV_INTERFERE_VARS", so they are
// filed, copied and undone with the drawing.
#pragma once
#include "oda/CmColor.h"
#include "oda/DbObjectId.h"
#include "oda/OdResult.h"

class OdDbDatabase;

QVODA_API OdCmColor oddbInterfereColor(const OdDbDatabase* database);
QVODA_API OdDbObjectId oddbInterfereObjVisStyle(const OdDbDatabase* database);
QVODA_API OdDbObjectId oddbInterfereVpVisStyle(const OdDbDatabase* database);
// eInvalidInput for a null database, a colour that is no layer, block,
// index (1-255) or true colour, or a style that is no visual style of the
// drawing; the error of opening the dictionary otherwise.
QVODA_API OdResult oddbSetInterfereColor(OdDbDatabase* database, const OdCmColor& color);
QVODA_API OdResult oddbSetInterfereObjVisStyle(OdDbDatabase* database, const OdDbObjectId& style);
QVODA_API OdResult oddbSetInterfereVpVisStyle(OdDbDatabase* database, const OdDbObjectId& style);
