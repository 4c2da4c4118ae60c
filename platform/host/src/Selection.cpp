#include "host/Selection.h"

#include <cwchar>
#include <string>

#include "InputParse.h"
#include "Prompting.h"
#include "host/Console.h"
#include "host/SysVars.h"
#include "host/Ucs.h"
#include "oda/DbDatabase.h"

namespace {

OdGeVector3d viewDirection() {
  resbuf rb{};
  if (qvedGetVar(L"VIEWDIR", &rb) != RTNORM || rb.restype != RT3DPOINT)
    return OdGeVector3d::kZAxis;
  qv_point to;
  qvdbUcs2Wcs(rb.resval.rpoint, to, true);
  return OdGeVector3d(to[0], to[1], to[2]);
}

// The entity of the current space that "#handle[@x,y,z]" names.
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
    if (!qvhost::parsePoint(input.substr(at + 1), typed))
      return false;
    pick.hasPickPoint = true;
    pick.pickPoint = qvhost::ucsToWcs(typed);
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

}  // namespace

int qvedSelect(const wchar_t* prompt, bool singleOnly, bool (*accept)(const OdDbObjectId&, void*), void* context,
               std::vector<QvEdPick>& picked) {
  auto& console = QvHostConsole::instance();
  picked.clear();
  for (;;) {
    if (prompt)
      console.print(prompt);
    std::wstring input;
    if (!console.nextInput(input) || input == L"^C") {
      console.print(L"*Cancel*");
      picked.clear();
      return RTCAN;
    }
    console.print(input);
    if (input.empty())
      return picked.empty() ? RTNONE : RTNORM;
    QvEdPick pick;
    if (!readPick(input, pick)) {
      console.print(L"\n0 found");
      continue;
    }
    if (accept && !accept(pick.id, context))
      continue;
    picked.push_back(pick);
    if (pick.hasPickPoint)
      qvhost::notifyPointInput(pick.pickPoint);
    if (singleOnly)
      return RTNORM;
  }
}
