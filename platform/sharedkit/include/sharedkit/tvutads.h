// The maker's shared host utilities: system variables by type, posting
// entities, lock and working-set checks, the view direction.
#pragma once
#include <cstddef>

#include "oda/CmColor.h"
#include "oda/DbEntity.h"
#include "oda/GeCurve3d.h"
#include "oda/OdArray.h"
#include "oda/RxDictionary.h"
#include "sharedkit/Export.h"

class OdDbDatabase;
class OdDbSpline;
class OdDbAbstractViewTableRecord;
class OdDbViewport;
class OdDbViewportTableRecord;
class OdGeNurbCurve3d;

namespace tvutads {

// Host result codes; RTERROR when the variable is unknown or of another kind.
QVSHAREDKIT_API int getVar(const wchar_t* name, short& value);
QVSHAREDKIT_API int getVar(const wchar_t* name, double& value);
QVSHAREDKIT_API int getVar(const wchar_t* name, OdGePoint3d& value);
QVSHAREDKIT_API int getVar(const wchar_t* name, OdGeVector3d& value);
QVSHAREDKIT_API int getVar(const wchar_t* name, OdString& value);
QVSHAREDKIT_API int setVar(const wchar_t* name, short value);
QVSHAREDKIT_API int setVar(const wchar_t* name, double value);
QVSHAREDKIT_API int setVar(const wchar_t* name, const OdGePoint3d& value);
QVSHAREDKIT_API int setVar(const wchar_t* name, const OdString& value);

// The view direction (VIEWDIR) as a world vector: RTNORM, or RTERROR (and
// the direction left alone) when it can't be read.
QVSHAREDKIT_API int getCurViewDirection(OdGeVector3d& direction);
// The same, +Z when it can't be read.
QVSHAREDKIT_API OdGeVector3d getCurViewDirection();

// Appends an entity to the block of that name (or the current space) of the
// database (or the current document's). With close set, the entity is
// closed after a successful append and deleted after a failed one, and the
// pointer cleared either way. An entity that is already resident is only
// closed (when asked). Returns the new id, or null on failure.
QVSHAREDKIT_API OdDbObjectId postToDb(OdDbEntity*& entity, const wchar_t* blockName, OdDbDatabase* database,
                                      bool close);

// True when the entity sits on a locked layer (the flags are not used here).
QVSHAREDKIT_API bool isObjLocked(const OdDbObjectId& id, int flags);
// The host edits no references in place here: always false.
QVSHAREDKIT_API bool isRefEditting();
QVSHAREDKIT_API bool isObjInWorkset(const OdDbObjectId& id, int flags);
// True while the running command was started from LISP (a script's
// (command ...) line).
QVSHAREDKIT_API bool isCalledLispOrArx();

// A length in the current units, DIMZIN at 1 meanwhile (the user's DIMZIN
// is put back). The flag is not used here.
QVSHAREDKIT_API int formatRealOf3dsolid(double value, wchar_t* buffer, size_t size, int flag);
// A length in the current units and precision, as DIMZIN has it.
QVSHAREDKIT_API int FormatReal(double value, wchar_t* buffer, size_t size);

// The geometry of a curve entity for tangent constructions: a copy that the
// caller deletes; false for an entity that is not a curve or has none.
QVSHAREDKIT_API bool qvDbCurve2qvGeCurveForTTR(const OdDbEntity* entity, OdGeCurve3d*& curve);
// Gives the spline the control data of the NURBS curve (its fit data
// dropped), closed when the curve's ends meet: 5100, or -5001 for a curve
// that is none (the spline unchanged).
QVSHAREDKIT_API int SetGeSplineCtlPnt2DbSpline(OdDbSpline* spline, const OdGeNurbCurve3d& curve);
// Deletes the entities of the array (copies no database owns) and empties it.
QVSHAREDKIT_API void releaseAcdbVoidPtrArray(OdArray<OdDbEntity*>& entities);

// The host-wide command-extension dictionary QVAD_CMDS_EXT_DICT, in which
// modules publish services by name; made on demand when create is set,
// else null while there is none.
QVSHAREDKIT_API OdRxDictionaryPtr get_QVAD_CMDS_EXT_DICT(bool create);

// Whether the object lies in the current space of its drawing.
QVSHAREDKIT_API bool isInCurrentSpace(const OdDbObjectId& id);

// The current viewport opened in the mode: the "*Active" record (TILEMODE
// 1) or the current layout viewport (TILEMODE 0). The caller closes it.
QVSHAREDKIT_API OdResult openCurViewPortTableRecord(OdDbViewportTableRecord*& record, OdDb::OpenMode mode);
QVSHAREDKIT_API OdResult openCurViewPort(OdDbViewport*& viewport, OdDb::OpenMode mode);
// World to display coordinates of the record's or the viewport's view:
// RTNORM, or RTERROR for a null pointer.
QVSHAREDKIT_API int qvdbGetWcs2DcsMatrix(const OdDbAbstractViewTableRecord* record, OdGeMatrix3d& matrix);
QVSHAREDKIT_API int qvdbGetWcs2DcsMatrix(const OdDbViewport* viewport, OdGeMatrix3d& matrix);
// An angle in the current angular units and precision: RTNORM, or RTERROR
// when the text does not fit.
QVSHAREDKIT_API int FormatAngle(double angle, wchar_t* buffer, size_t size);

}  // namespace tvutads

// Asks the host to regenerate the display of the objects; the flags say
// how (kept here with the ids for whoever looks). True when something was
// posted.
QVSHAREDKIT_API bool acedPostRegen(unsigned long flags, const OdDbObjectIdArray& ids, int);
struct QvPostedRegen {
  unsigned long flags = 0;
  OdDbObjectIdArray ids;
  int count = 0;  // how many regenerations were posted since the host started
};
QVSHAREDKIT_API const QvPostedRegen& qvLastPostedRegen();

// The file-name part of a path (after the last "\\" or "/").
QVSHAREDKIT_API OdString QvGetFileNameByFilePathName(const OdString& path);
// Tells the user where the host looked for a file it did not find.
QVSHAREDKIT_API void QvShowSearchFilePath(const wchar_t* name);

// True when the current input point came from an object snap; the
// headless host has no object snaps.
QVSHAREDKIT_API bool acedOsnapPointRef();
// Ends the calling LISP evaluation (the host's qvedTerminalLsp).
QVSHAREDKIT_API int acedTerminalLsp(int code);
// A whole number from minimum to maximum: a number outside is refused with
// a message and asked again. RTNORM with the value, or what ended the
// input.
QVSHAREDKIT_API int acedGetIntInRange(const wchar_t* prompt, int minimum, int maximum, int& value);
// Asks for a colour (a colour number, a colour name, BYLAYER, BYBLOCK or
// "r,g,b"), showing color as the default, and writes the answer into it;
// allowByLayer lets BYLAYER and BYBLOCK be answered. False on cancel.
QVSHAREDKIT_API bool qvedSetColorPrompt(const wchar_t* prompt, OdCmColor& color, bool allowByLayer);
// A colour from its number or name ("1", "red", "BYLAYER"), from
// "r,g,b", or from a colour book (there are none here): false when the
// text names none.
QVSHAREDKIT_API bool qvcmGetColorFromACIName(const wchar_t* name, OdCmColor& color);
QVSHAREDKIT_API bool qvcmGetColorFromRGBName(const wchar_t* name, OdCmColor& color);
QVSHAREDKIT_API bool qvcmGetColorFromColorBookName(const wchar_t* book, const wchar_t* name, OdCmColor& color);

class QVSHAREDKIT_API QvExUtils {
public:
  // Full path of the shared utility library itself.
  static const wchar_t* GetModuleName();
};
