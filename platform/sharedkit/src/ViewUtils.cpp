// The current viewport and its view, visual-style switching, regeneration
// requests and file-name helpers.
#include <cwchar>

#include "host/EdInput.h"
#include "host/Format.h"
#include "host/Views.h"
#include "oda/DbDatabase.h"
#include "oda/DbDictionary.h"
#include "oda/DbViewport.h"
#include "oda/DbViewportTableRecord.h"
#include "sharedkit/VisualStyleComn.h"
#include "sharedkit/tvutads.h"

namespace tvutads {

// Compares the direct owner, so an entity inside a block definition is outside even if the block
// is inserted in the current space. An object that cannot be opened counts as outside too.
bool isInCurrentSpace(const OdDbObjectId& id) {
  OdDbEntity* entity = nullptr;
  if (oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk)
    return false;
  OdDbDatabase* database = entity->database();
  const bool inside = database && entity->ownerId() == database->currentSpaceId();
  entity->close();
  return inside;
}

// Uses the same current viewport id as openCurViewPort; the kind of object behind that id decides
// which of the two fits. The caller closes the record on success.
OdResult openCurViewPortTableRecord(OdDbViewportTableRecord*& record, OdDb::OpenMode mode) {
  record = nullptr;
  return oddbOpenObjectAs(record, qvedGetCurViewportObjectId(), mode);
}

OdResult openCurViewPort(OdDbViewport*& viewport, OdDb::OpenMode mode) {
  viewport = nullptr;
  return oddbOpenObjectAs(viewport, qvedGetCurViewportObjectId(), mode);
}

// A null record gives RTERROR and leaves the matrix unchanged.
int qvdbGetWcs2DcsMatrix(const OdDbAbstractViewTableRecord* record, OdGeMatrix3d& matrix) {
  if (!record)
    return RTERROR;
  matrix = qvhostWorldToDisplay(qvhostViewOf(*record));
  return RTNORM;
}

int qvdbGetWcs2DcsMatrix(const OdDbViewport* viewport, OdGeMatrix3d& matrix) {
  if (!viewport)
    return RTERROR;
  matrix = qvhostWorldToDisplay(qvhostViewOf(*viewport));
  return RTNORM;
}

int FormatAngle(double angle, wchar_t* buffer, size_t size) {
  return qvdbAngToS(angle, -1, -1, buffer, size);
}

}  // namespace tvutads

namespace {

// Looks the name up in the working database's visual style dictionary and applies the style to the
// viewport. record.current changes only after that has worked, so a failure leaves it naming the
// earlier style.
int showStyle(const wchar_t* name, VisualStyle& record) {
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  OdDbDictionary* styles = nullptr;
  if (!database || oddbOpenObjectAs(styles, database->getVisualStyleDictionaryId(), OdDb::kForRead) != eOk)
    return RTERROR;
  const OdDbObjectId style = styles->getAt(name);
  // Closed before the style is applied, and on the path where the name was not found as well.
  styles->close();
  if (style.isNull() || qvdbSetViewportVisualStyle(style) != RTNORM)
    return RTERROR;
  record.current = name;
  return RTNORM;
}

// One record for the whole process, created on first use, which acedPostRegen writes and
// qvLastPostedRegen exposes.
QvPostedRegen& postedRegen() {
  static QvPostedRegen posted;
  return posted;
}

}  // namespace

int VisualStyleComn::vscurrent3D(VisualStyle& record) {
  return showStyle(L"3dWireFrame", record);
}

int VisualStyleComn::vscurrent2D(VisualStyle& record) {
  return showStyle(L"2dWireframe", record);
}

// Records the request rather than regenerating here. A new request replaces the flags and ids of
// the last one: posting A and then B and C leaves B and C, with count raised by two. An empty id
// list is refused and changes nothing.
bool acedPostRegen(unsigned long flags, const OdDbObjectIdArray& ids, int) {
  if (ids.isEmpty())
    return false;
  QvPostedRegen& posted = postedRegen();
  posted.flags = flags;
  posted.ids = ids;
  ++posted.count;
  return true;
}

// The reference is to the live record, so its contents change with the next post.
const QvPostedRegen& qvLastPostedRegen() {
  return postedRegen();
}

OdString QvGetFileNameByFilePathName(const OdString& path) {
  const std::wstring text = path.str();
  // Either separator counts, whichever comes last: "a\b/c.dwg" gives "c.dwg". A path ending in a
  // separator gives an empty name, and one without any is returned whole.
  const size_t slash = text.find_last_of(L"\\/");
  return OdString(slash == std::wstring::npos ? text : text.substr(slash + 1));
}

void QvShowSearchFilePath(const wchar_t* name) {
  qvutPrintf(L"\n\"%ls\" was not found in the current folder or the support folders.", name ? name : L"");
}
