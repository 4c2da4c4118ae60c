#include "Pick.h"

#include <cwchar>

#include "Prompting.h"
#include "host/SysVars.h"
#include "host/Ucs.h"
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

// The entity of that handle when its owner is the given block: null
// otherwise. The entity is opened for read; the caller closes it.
OdDbEntity* ownedEntity(OdDbDatabase* database, const std::wstring& text, const OdDbObjectId& owner) {
  OdDbHandle handle;
  OdDbEntity* entity = nullptr;
  if (!readHandle(text, handle) ||
      oddbOpenObjectAs(entity, database->getOdDbObjectId(handle), OdDb::kForRead) != eOk)
    return nullptr;
  if (entity->ownerId() != owner) {
    entity->close();
    return nullptr;
  }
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
  OdDbObjectId owner = database->currentSpaceId();
  size_t start = 0;
  for (;;) {
    size_t step = path.find(L'>', start);
    OdDbEntity* entity = ownedEntity(database, path.substr(start, step - start), owner);
    if (!entity)
      return false;
    if (pick.id.isNull())
      pick.id = entity->objectId();
    else
      pick.nested.push_back(entity->objectId());
    if (step == std::wstring::npos) {
      entity->close();
      return true;
    }
    // Only a block reference can be picked into.
    auto* reference = odrxCast<OdDbBlockReference>(entity);
    if (reference) {
      owner = reference->blockTableRecord();
      pick.nestedPlacement = pick.nestedPlacement * reference->blockTransform();
    }
    entity->close();
    if (!reference)
      return false;
    start = step + 1;
  }
}

}  // namespace qvhost
