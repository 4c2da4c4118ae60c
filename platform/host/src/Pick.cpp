#include "Pick.h"

#include <cwchar>

#include "Prompting.h"
#include "host/SysVars.h"
#include "host/Ucs.h"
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

}  // namespace

bool readPick(const std::wstring& input, QvEdPick& pick) {
  if (input.size() < 2 || input[0] != L'#')
    return false;
  size_t at = input.find(L'@');
  std::wstring handleText = input.substr(1, at == std::wstring::npos ? std::wstring::npos : at - 1);
  wchar_t* end = nullptr;
  unsigned long long handle = wcstoull(handleText.c_str(), &end, 16);
  if (handleText.empty() || !end || *end != L'\0')
    return false;
  pick = QvEdPick{};
  if (at != std::wstring::npos) {
    OdGePoint3d typed;
    if (!parseUcsPoint(input.substr(at + 1), typed))
      return false;
    pick.hasPickPoint = true;
    pick.pickPoint = ucsToWcs(typed);
    pick.pickDirection = viewDirection();
  }
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  if (!database)
    return false;
  pick.id = database->getOdDbObjectId(handle);
  OdDbEntity* entity = nullptr;
  if (oddbOpenObjectAs(entity, pick.id, OdDb::kForRead) != eOk)
    return false;
  bool inSpace = entity->ownerId() == database->currentSpaceId();
  entity->close();
  return inSpace;
}

}  // namespace qvhost
