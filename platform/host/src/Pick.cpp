#include "Pick.h"

#include <cwchar>

#include "Prompting.h"
#include "host/SysVars.h"
#include "host/Ucs.h"
#include "oda/DbAttribute.h"
#include "oda/DbBlockReference.h"
#include "oda/DbDatabase.h"

namespace qvhost {

namespace {

OdGeVector3d viewDirection() {
  resbuf rb{};
  if (qvedGetVar(L"VIEWDIR", &rb) != RTNORM || rb.restype != RT3DPOINT)
    return OdGeVector3d::kZAxis;
  qv_point to;
  qvdbUcs2Wcs(rb.resval.rpoint, to, true);
  return OdGeVector3d(to[0], to[1], to[2]);
}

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

}  // namespace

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
    pick.pickPoint = ucsToWcs(typed);
    pick.pickDirection = viewDirection();
  }
  // Each step picks an entity of the block the reference before it shows
  // (placed by that reference), or one of that reference's attributes
  // (placed already).
  OdDbObjectId intoBlock, intoReference;
  OdGeMatrix3d intoPlacement;
  size_t start = 0;
  for (;;) {
    size_t step = path.find(L'>', start);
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
    entity->close();
    if (!found || step == std::wstring::npos)
      return found;
    if (!reference)
      return false;
    start = step + 1;
  }
}

}  // namespace qvhost
