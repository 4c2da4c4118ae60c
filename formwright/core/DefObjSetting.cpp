/*
 * Works out which defining objects a command deletes, and replaces finished surfaces by NURBS
 * ones. init loads the system variables into the struct and the other methods decide from those
 * fields, so it has to run first. resolve settles profiles, paths and the rest together, while
 * resolveKind, isKindAffected and askIfNegative serve callers that go kind by kind. A negative
 * DELOBJ leads to a question whose answer is kept in the host's variable store and becomes the
 * next default.
 */
#include "core/DefObjSetting.h"

#include <cstdlib>
#include <cwchar>

#include "core/InputFunctions.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/DrawOrder.h"
#include "host/EdInput.h"
#include "oda/DbCurve.h"
#include "oda/DbNurbSurface.h"
#include "oda/RxClass.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/tvutads.h"

namespace {
const wchar_t* const kDeleteAnswerKey = L"EDITCMD_DeleteOpt";
}  // namespace

int sDefObjSetting::init(bool profiles, bool paths, bool readAssociativity) {
  hasProfiles = profiles;
  hasPaths = paths;
  int result = tvutads::getVar(L"DELOBJ", delObj);
  if (result == RTNORM && readAssociativity)
    result = tvutads::getVar(L"SURFACEASSOCIATIVITY", surfaceAssociativity);
  if (result == RTNORM)
    result = tvutads::getVar(L"SURFACEMODELINGMODE", surfaceModelingMode);
  return result;
}

// Flips the sign in delObj itself, so later calls on the same object see the positive value too:
// -3 becomes 3.
void sDefObjSetting::positiveWhenQuiet() {
  if (delObj < 0 && (quiet || tvutads::isCalledLispOrArx()))
    delObj = static_cast<int16_t>(-delObj);
}

bool sDefObjSetting::pathsStay() const {
  return surfaceAssociativity == 1 || std::abs(delObj) == 3;
}

// With profiles and paths present and no associativity, DELOBJ 1 deletes both but not the others,
// 2 deletes all three kinds, and 3 spares the paths. With -2 and questions allowed, a single Yes
// covers all three.
int sDefObjSetting::resolve(bool& deleteProfiles, bool& deletePaths, bool& deleteOthers) {
  deleteProfiles = deletePaths = deleteOthers = false;
  if (delObj == 0 || (!hasProfiles && !hasPaths))
    return RTNORM;
  bool asked = false;
  if (hasProfiles) {
    positiveWhenQuiet();
    if (delObj < 0) {
      asked = true;
      if (askDeleteDefiningObjects(deleteProfiles) == RTCAN)
        return RTCAN;
    } else {
      deleteProfiles = delObj > 0;
    }
  }
  if (hasPaths) {
    // The profile question already gave an answer, so it is reused rather than asked twice. delObj
    // is still negative here, which is why it is compared with -3 directly.
    if (asked) {
      deletePaths = deleteProfiles && delObj != -3 && surfaceAssociativity == 0;
    } else {
      positiveWhenQuiet();
      if (!pathsStay() && delObj < 0) {
        if (askDeleteDefiningObjects(deletePaths) == RTCAN)
          return RTCAN;
      } else {
        deletePaths = !pathsStay() && delObj > 0;
      }
    }
  }
  // With exactly one kind present the others follow that kind's decision. With both, either one is
  // enough, unless associativity is on, when the others stay.
  if (hasProfiles != hasPaths) {
    deleteOthers = hasProfiles ? deleteProfiles : deletePaths;
  } else {
    if (surfaceAssociativity == 1)
      return RTNORM;
    deleteOthers = deleteProfiles || deletePaths;
  }
  if (std::abs(delObj) == 1)
    deleteOthers = false;
  return RTNORM;
}

// asked is set but not cleared, so a caller can pass one flag through several kinds and learn
// whether a question was put at all; it has to start as false.
int sDefObjSetting::resolveKind(bool isProfile, bool& deleteIt, bool& asked) {
  deleteIt = false;
  if (delObj == 0)
    return RTNORM;
  positiveWhenQuiet();
  if (!isProfile && pathsStay())
    return RTNORM;
  if (delObj < 0) {
    asked = true;
    return askDeleteDefiningObjects(deleteIt) == RTCAN ? RTCAN : RTNORM;
  }
  deleteIt = true;
  return RTNORM;
}

int sDefObjSetting::isKindAffected(bool isProfile, bool& deleteIt) {
  deleteIt = false;
  if (delObj == 0)
    return RTNORM;
  positiveWhenQuiet();
  return !isProfile && pathsStay() ? RTNORM : RTNONE;
}

int sDefObjSetting::askIfNegative(bool& answer, bool& asked) {
  if (delObj >= 0)
    return RTNONE;
  asked = true;
  return askDeleteDefiningObjects(answer);
}

int sDefObjSetting::applyDelObjOne(bool& deleteOthers) {
  if (std::abs(delObj) == 1)
    deleteOthers = false;
  return RTNORM;
}

int setDeleteAnswer(bool answer) {
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  if (!store)
    return RTERROR;
  store->reg(1, kDeleteAnswerKey);
  return store->set(kDeleteAnswerKey, static_cast<short>(answer ? 1 : 0)) == QvGlobalVarManager::kOk ? RTNORM
                                                                                                      : RTERROR;
}

bool getDeleteAnswer(bool& answer) {
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  short stored = 0;
  if (!store || store->get(kDeleteAnswerKey, stored) != QvGlobalVarManager::kOk)
    return false;
  answer = stored != 0;
  return true;
}

int askDeleteDefiningObjects(bool& answer) {
  answer = false;
  // Yes unless a No was remembered.
  bool remembered = true;
  bool yes = !getDeleteAnswer(remembered) || remembered;
  std::wstring question = fillText(loadResString(2905, L"\n删除定义对象？[是(Y)/否(N)] <%s>: ").text(),
                                   {yes ? loadResString(2906, L"是").text() : loadResString(2907, L"否").text()});
  qvedInitGet(0, loadKwResString(10001, L"Yes No _Yes No").text());
  wchar_t keyword[256] = L"";
  int result = qvedGetKword(question.c_str(), keyword, 256);
  // Enter takes the offered default, written with the keyword's own spelling so that the exact
  // comparison below works for typed and default answers alike.
  if (result == RTNONE)
    wcscpy(keyword, yes ? L"Yes" : L"No");
  else if (result == RTCAN)
    return RTCAN;
  else if (result != RTNORM)
    return RTNORM;
  answer = wcscmp(keyword, L"Yes") == 0;
  setDeleteAnswer(answer);
  return RTNORM;
}

void sDefObjSetting::inheritDrawOrder(const OdArray<OdDbObjectId>& ids) const {
  if (surfaceAssociativity != 1 || !hasPaths || surfaceModelingMode == 1)
    return;
  OdArray<OdDbObjectId> curves;
  for (const OdDbObjectId& id : ids)
    if (id.objectClass() && id.objectClass()->isDerivedFrom(OdDbCurve::desc()))
      curves.append(id);
  if (!curves.isEmpty())
    qvedDrawOrderInherit(OdDbObjectId(), curves, 2);
}

bool convertSurfaceToNurbsList(const OdDbEntity* surface, std::vector<OdDbEntity*>& entities) {
  auto* source = odrxCast<OdDbSurface>(surface);
  std::vector<OdDbNurbSurface*> pieces;
  if (source && source->convertToNurbSurface(pieces) == eOk)
    for (OdDbNurbSurface* piece : pieces) {
      piece->setPropertiesFrom(source);
      entities.push_back(piece);
    }
  return !entities.empty();
}

bool sDefObjSetting::convertToNurbsSurface(const OdDbObjectId& surfaceId, OdArray<OdDbObjectId>& ids) const {
  if (surfaceModelingMode != 1 || surfaceId.isNull() || !surfaceId.objectClass())
    return false;
  if (surfaceId.objectClass()->isDerivedFrom(OdDbNurbSurface::desc()))
    return true;
  if (!surfaceId.objectClass()->isDerivedFrom(OdDbSurface::desc()))
    return false;
  OdDbSurface* surface = nullptr;
  if (oddbOpenObjectAs(surface, surfaceId, OdDb::kForWrite) != eOk || !surface) {
    ids.clear();
    return false;
  }
  std::vector<OdDbEntity*> pieces;
  if (!convertSurfaceToNurbsList(surface, pieces)) {
    surface->close();
    return false;
  }
  OdArray<OdDbObjectId> posted;
  bool all = true;
  // A piece that can't be posted does not stop the loop; the outcome is settled afterwards, all or
  // nothing. If the second of three fails, the first and third are erased again and the original
  // surface stays.
  for (OdDbEntity* piece : pieces) {
    const OdDbObjectId id = tvutads::postToDb(piece, nullptr, nullptr, true);
    if (id.isNull())
      all = false;
    else
      posted.append(id);
  }
  if (!all) {
    eraseEntities(posted);
    posted.clear();
  } else {
    surface->erase();
  }
  surface->close();
  // After a failed posting the list is empty here, so ids loses whatever the caller had in it.
  ids = posted;
  return all;
}
