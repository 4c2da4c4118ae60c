/*
 * Turns the text of a pick into a QvEdPick for the working database. readPick cuts off the point
 * after "@" and the face or edge after the last "/", and readPath then follows the handles from
 * the current space inwards. The sub-entity is checked last, since that needs the ids readPath has
 * stored in the pick. Entities are opened for read and closed again before each function returns.
 */
#include "Pick.h"

#include <cwchar>
#include <cwctype>

#include "Prompting.h"
#include "host/SysVars.h"
#include "host/Ucs.h"
#include "oda/DbAttribute.h"
#include "oda/DbBlockReference.h"
#include "oda/DbDatabase.h"

namespace qvhost {

namespace {

// VIEWDIR is held in UCS terms, so it is converted as a direction rather than as a point. If it
// can't be read, the world Z axis stands in.
OdGeVector3d viewDirection() {
  resbuf rb{};
  if (qvedGetVar(L"VIEWDIR", &rb) != RTNORM || rb.restype != RT3DPOINT)
    return OdGeVector3d::kZAxis;
  qv_point to;
  qvdbUcs2Wcs(rb.resval.rpoint, to, true);
  return OdGeVector3d(to[0], to[1], to[2]);
}

// The digits are hexadecimal: "#1F" gives 31. Anything left over after them refuses the text.
bool readHandle(const std::wstring& text, OdDbHandle& handle) {
  if (text.size() < 2 || text[0] != L'#')
    return false;
  wchar_t* end = nullptr;
  handle = wcstoull(text.c_str() + 1, &end, 16);
  return end && *end == L'\0';
}

// The entity of that handle, opened for read; the caller closes it.
OdDbEntity* entityOf(OdDbDatabase* database, const std::wstring& text) {
  OdDbHandle handle;
  OdDbEntity* entity = nullptr;
  if (!readHandle(text, handle) ||
      oddbOpenObjectAs(entity, database->getOdDbObjectId(handle), OdDb::kForRead) != eOk)
    return nullptr;
  return entity;
}

// "/F3" or "/E7" at the end of a pick: a face or edge of the entity.
bool readSubent(const std::wstring& text, OdDbSubentId& subent) {
  if (text.size() < 3 || text[0] != L'/')
    return false;
  wchar_t kind = static_cast<wchar_t>(towupper(text[1]));
  if (kind != L'F' && kind != L'E')
    return false;
  wchar_t* end = nullptr;
  long long index = wcstoll(text.c_str() + 2, &end, 10);
  // Numbers count from 1. The digit test refuses a sign or blank, which wcstoll would accept.
  if (!end || *end != L'\0' || index < 1 || !iswdigit(text[2]))
    return false;
  subent = OdDbSubentId(kind == L'F' ? OdDb::kFaceSubentType : OdDb::kEdgeSubentType, index);
  return true;
}

// Whether the picked entity has that sub-entity; the pick takes the marker
// the sub-entity is drawn with.
bool hasSubent(QvEdPick& pick, const OdDbSubentId& subent) {
  OdDbObjectIdArray ids = qvedPickPath(pick);
  OdDbEntity* entity = nullptr;
  if (oddbOpenObjectAs(entity, ids[ids.size() - 1], OdDb::kForRead) != eOk)
    return false;
  const OdDbFullSubentPath path(ids, subent);
  // The sub-entity is made only to learn whether it exists, and is deleted again below. The marker
  // is optional: without one the pick still counts.
  OdDbEntity* made = entity->subentPtr(path);
  OdGsMarkerArray markers;
  if (entity->getGsMarkersAtSubentPath(path, markers) == eOk && !markers.isEmpty())
    pick.gsMarker = markers[0];
  entity->close();
  delete made;
  return made != nullptr;
}

bool readPath(OdDbDatabase* database, const std::wstring& path, QvEdPick& pick);

}  // namespace

// For "#2A>#3B/F2@1,2,0" the point is 1,2,0, the sub-entity is face 2 and the path is "#2A>#3B".
// The pick is reset before reading, so after a false return it may be partly filled and must not
// be used.
bool readPick(const std::wstring& input, QvEdPick& pick) {
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  if (!database)
    return false;
  size_t at = input.find(L'@');
  std::wstring path = input.substr(0, at);
  pick = QvEdPick{};
  if (at != std::wstring::npos) {
    OdGePoint3d typed;
    if (!parseUcsPoint(input.substr(at + 1), typed))
      return false;
    pick.hasPickPoint = true;
    // The point is typed in the UCS but kept in world coordinates; callers that answer in the UCS
    // convert it back.
    pick.pickPoint = ucsToWcs(typed);
    pick.pickDirection = viewDirection();
  }
  size_t slash = path.rfind(L'/');
  if (slash == std::wstring::npos)
    return readPath(database, path, pick);
  OdDbSubentId subent;
  if (!readSubent(path.substr(slash), subent) || !readPath(database, path.substr(0, slash), pick) ||
      !hasSubent(pick, subent))
    return false;
  pick.subents.push_back(subent);
  return true;
}

namespace {

// The first handle becomes pick.id, later ones are appended to pick.nested. A false return can
// leave both set.
bool readPath(OdDbDatabase* database, const std::wstring& path, QvEdPick& pick) {
  // Each step picks an entity of the block the reference before it shows
  // (placed by that reference), or one of that reference's attributes
  // (placed already).
  OdDbObjectId intoBlock, intoReference;
  OdGeMatrix3d intoPlacement;
  size_t start = 0;
  for (;;) {
    size_t step = path.find(L'>', start);
    // On the last step find gives npos, and the count is still large enough to take the rest of
    // the text.
    OdDbEntity* entity = entityOf(database, path.substr(start, step - start));
    if (!entity)
      return false;
    bool found = false;
    if (pick.id.isNull()) {
      found = entity->ownerId() == database->currentSpaceId();
      pick.id = entity->objectId();
    } else {
      if (entity->ownerId() == intoBlock) {
        found = true;
        // Outer placements stay on the left: for "#A>#B>#C" the product is A's transform times
        // B's, so a point of C passes through B's first. An attribute skips this, being placed
        // already.
        pick.nestedPlacement = pick.nestedPlacement * intoPlacement;
      } else {
        found = entity->ownerId() == intoReference && entity->isKindOf(OdDbAttribute::desc());
      }
      pick.nested.push_back(entity->objectId());
    }
    // Only a block reference can be picked into.
    auto* reference = odrxCast<OdDbBlockReference>(entity);
    if (reference) {
      intoBlock = reference->blockTableRecord();
      intoReference = reference->objectId();
      intoPlacement = reference->blockTransform();
    }
    // Closed before the result is examined, so that all the exits below leave the entity closed.
    entity->close();
    if (!found || step == std::wstring::npos)
      return found;
    if (!reference)
      return false;
    start = step + 1;
  }
}

}  // namespace

}  // namespace qvhost
