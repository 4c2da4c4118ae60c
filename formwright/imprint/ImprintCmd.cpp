/*
 * Imprints picked objects, one after another, on the faces of one 3D solid or surface. The target
 * is picked first; each object then passes a check of its kind and a trial on a clone of the
 * target before the real target is opened for write. The helpers return a host status and give the
 * verdict apart in `accepted`, so a refused object leads to a new pick while a failed call ends
 * the loop. The command object is handed to the loop because the last answer about deleting the
 * source is kept in it.
 */
#include "imprint/ImprintCmd.h"

#include <cwctype>
#include <memory>
#include <string>

#include "core/MeshConversionChoice.h"
#include "core/OpenObject.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/Graphics.h"
#include "host/LispCall.h"
#include "oda/Db3dSolid.h"
#include "oda/DbFace.h"
#include "oda/DbLeader.h"
#include "oda/DbRegion.h"
#include "oda/DbSolid.h"
#include "oda/DbSubDMesh.h"
#include "oda/DbSurface.h"
#include "oda/DbTrace.h"
#include "oda/RxClass.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CQvImprintCmd)

namespace {

void promptText(unsigned id, const wchar_t* defaultText) {
  qvedPrompt(loadResString(id, defaultText).text());
}

// A pick that hit nothing asks again.
bool missedPick(int status) {
  // ERRNO tells an empty pick (7) from other errors with the same RTERROR status; when it can't be
  // read, the pick counts as a real error and isn't repeated.
  short errnoValue = 0;
  return status == RTERROR && tvutads::getVar(L"ERRNO", errnoValue) == RTNORM && errnoValue == 7;
}

// Objects on locked layers or outside the working set of a reference
// edited in place can't be used: says why and answers false.
bool usableObject(const OdDbObjectId& id) {
  if (tvutads::isObjLocked(id, 1)) {
    printMessage(2201, L"\n该对象在锁定的图层上。");
    return false;
  }
  if (tvutads::isRefEditting() && !tvutads::isObjInWorkset(id, 0)) {
    printMessage(6418, L"\n此对象不在工作集中。");
    return false;
  }
  return true;
}

// Changes the target in memory and leaves opening and closing to the caller, so it serves both the
// real target and the clone in checkImprintIntersection.
OdResult imprintOn(OdDbEntity* target, const OdDbEntity* object) {
  if (auto* solid = odrxCast<OdDb3dSolid>(target))
    return solid->imprintEntity(object);
  if (auto* surface = odrxCast<OdDbSurface>(target))
    return surface->imprintEntity(object);
  return eNotThatKindOfClass;
}

// "Y", "YE", "yes", "_y": the answer is a leading part of the word, or of
// the word with its underscore when longer than one letter.
bool answers(const std::wstring& answer, const std::wstring& word) {
  auto isStartOf = [&answer](const std::wstring& text) {
    if (answer.size() > text.size())
      return false;
    for (size_t i = 0; i < answer.size(); ++i)
      if (std::towlower(answer[i]) != std::towlower(text[i]))
        return false;
    return true;
  };
  // "_n" is compared with "_No" and matches; a lone "_" skips that half, since it says neither yes
  // nor no.
  return isStartOf(word) || (answer.size() > 1 && isStartOf(L"_" + word));
}

bool isMesh(const OdDbObjectId& id) {
  OdRxClass* kind = id.objectClass();
  return kind && kind->isDerivedFrom(OdDbSubDMesh::desc());
}

// Offers to convert the mesh: false when the question is closed, and at
// once when a program runs the command, since a program is never asked.
bool offerMeshConversion(const OdDbObjectId& mesh, OdDbObjectIdArray& solids, OdDbObjectIdArray& surfaces) {
  if (tvutads::isCalledLispOrArx())
    return false;
  OdDbObjectIdArray meshes;
  meshes.push_back(mesh);
  return convertMeshSelection(meshes, solids, surfaces);
}

}  // namespace

int CQvImprintCmd::execute() {
  OdDbObjectId target;
  const int status = selectImprintTarget(target);
  return status == RTNORM ? imprintObjects(*this, target) : status;
}

int selectImprintTarget(OdDbObjectId& target) {
  for (;;) {
    qvedInitGet(0, nullptr);
    ads_name name;
    qv_point point;
    const int status = qvedEntSel(loadResString(2200, L"\n选择三维实体或曲面: ").text(), name, point);
    if (missedPick(status))
      continue;
    if (status != RTNORM)
      return status;
    OdDbObjectId id;
    if (oddbGetObjectId(id, name) != eOk)
      return RTERROR;
    if (!usableObject(id))
      continue;
    if (isMesh(id)) {
      OdDbObjectIdArray solids, surfaces;
      // A conversion that made nothing is handled like a refused one. Of several results only the
      // first is taken, a solid before a surface.
      if (offerMeshConversion(id, solids, surfaces) && !(solids.isEmpty() && surfaces.isEmpty())) {
        target = solids.isEmpty() ? surfaces.first() : solids.first();
        return RTNORM;
      }
      promptText(2202, L"\n必须选择三维实体或曲面。");
      continue;
    }
    OdDbEntity* entity = nullptr;
    if (openObjectAs(entity, id, OdDb::kForRead) != eOk)
      return RTERROR;
    const bool accepted = odrxCast<OdDb3dSolid>(entity) || odrxCast<OdDbSurface>(entity);
    entity->close();
    if (accepted) {
      target = id;
      return RTNORM;
    }
    promptText(2202, L"\n必须选择三维实体或曲面。");
  }
}

int imprintObjects(CQvImprintCmd& command, const OdDbObjectId& target) {
  ads_name targetName;
  if (oddbGetAdsName(targetName, target) != eOk)
    return RTERROR;
  int status = qvedRedraw(targetName, 3);
  if (status != RTNORM)
    return status;
  // Every way out takes the highlight off the target again.
  auto leave = [&targetName](int result) {
    qvedRedraw(targetName, 4);
    return result;
  };
  for (;;) {
    qvedInitGet(0, nullptr);
    ads_name name;
    qv_point point;
    status = qvedEntSel(loadResString(2203, L"\n选择要压印的对象: ").text(), name, point);
    if (missedPick(status))
      continue;
    // Enter and cancel end the picking without an error, as the imprints made so far stay.
    if (status != RTNORM)
      return leave(RTNORM);
    OdDbObjectId object;
    if (oddbGetObjectId(object, name) != eOk)
      return leave(RTNORM);
    if (!usableObject(object))
      continue;
    bool accepted = false;
    // A mesh comes back as the id of its converted surface or solid, which the trial, the imprint
    // and the erasing below then use.
    status = isImprintableObject(object, accepted);
    if (status != RTNORM)
      return leave(status);
    if (!accepted) {
      promptText(2204, L"\n您必须选择曲线、面域、体或另一个三维实体。");
      continue;
    }
    status = checkImprintIntersection(target, object, accepted);
    if (status != RTNORM)
      return leave(status);
    if (!accepted)
      continue;
    bool erase = false;
    // Asked after the trial, so the user isn't questioned about an object that would be refused.
    status = command.askDeleteSource(erase);
    if (status != RTNORM)
      return leave(status);

    OdDbEntity* targetEntity = nullptr;
    OdDbEntity* source = nullptr;
    // Stays in force when either open fails. The second open is skipped if the first fails, and
    // the null pointers tell which entities need no closing.
    OdResult result = eInvalidInput;
    if (openObjectAs(targetEntity, target, OdDb::kForWrite) == eOk &&
        openObjectAs(source, object, OdDb::kForRead) == eOk)
      result = imprintOn(targetEntity, source);
    if (source)
      source->close();
    if (targetEntity)
      targetEntity->close();
    if (result != eOk)
      return leave(RTERROR);
    // Erasing needs write access, so the source is reopened once its read access is closed. If
    // that fails, the source stays and the loop goes on.
    OdDbEntity* erased = nullptr;
    if (erase && openObjectAs(erased, object, OdDb::kForWrite) == eOk) {
      erased->erase(true);
      erased->close();
    }
  }
}

int isImprintableObject(OdDbObjectId& object, bool& accepted) {
  accepted = false;
  if (isMesh(object)) {
    OdDbObjectIdArray solids, surfaces;
    if (offerMeshConversion(object, solids, surfaces) && !(solids.isEmpty() && surfaces.isEmpty())) {
      // The order is the reverse of selectImprintTarget: when one mesh gives a solid and a
      // surface, the surface is taken here and the solid there.
      object = surfaces.isEmpty() ? solids.first() : surfaces.first();
      accepted = true;
    }
    return RTNORM;
  }
  OdDbEntity* entity = nullptr;
  if (openObjectAs(entity, object, OdDb::kForRead) != eOk)
    return RTERROR;
  accepted = odrxCast<OdDb3dSolid>(entity) || odrxCast<OdDbSolid>(entity) || odrxCast<OdDbRegion>(entity) ||
             odrxCast<OdDbTrace>(entity) || odrxCast<OdDbFace>(entity) || odrxCast<OdDbSurface>(entity) ||
             (odrxCast<OdDbCurve>(entity) && !odrxCast<OdDbLeader>(entity));
  entity->close();
  return RTNORM;
}

// RTNORM with `accepted` false means a refusal that lets the user pick again; RTERROR ends the
// object loop.
int checkImprintIntersection(const OdDbObjectId& target, const OdDbObjectId& object, bool& accepted) {
  accepted = false;
  if (target == object) {
    promptText(2205, L"\n必须为压印选择不同的对象。");
    return RTNORM;
  }
  OdDbEntity* targetEntity = nullptr;
  OdDbEntity* source = nullptr;
  if (openObjectAs(targetEntity, target, OdDb::kForRead) != eOk)
    return RTERROR;
  if (openObjectAs(source, object, OdDb::kForRead) != eOk) {
    targetEntity->close();
    return RTERROR;
  }
  // The clone isn't in the drawing and dies with the pointer, so the target needs read access only
  // and the trial leaves no trace in it.
  std::unique_ptr<OdDbObject> copy(targetEntity->clone());
  const OdResult result = copy ? imprintOn(static_cast<OdDbEntity*>(copy.get()), source) : eInvalidInput;
  const bool onSurface = odrxCast<OdDbSurface>(targetEntity) != nullptr;
  source->close();
  targetEntity->close();
  if (result == eNoIntersections) {
    if (onSurface)
      promptText(2209, L"\nThe selected object must intersect the faces of the surface.");
    else
      promptText(2206, L"\n选定的对象必须与该实体的面相交。");
    return RTNORM;
  }
  // Any other failure, a null clone included, is an error and not a refusal.
  accepted = result == eOk;
  return accepted ? RTNORM : RTERROR;
}

int CQvImprintCmd::askDeleteSource(bool& erase) {
  for (;;) {
    const std::wstring prompt =
        fillText(loadResString(2207, L"\n是否删除源对象 [是(Y)/否(N)] <%s>: ").text(), {m_deleteSource ? L"Y" : L"N"});
    wchar_t text[256] = L"";
    const int status = qvedGetString(0, prompt.c_str(), text, 256);
    if (status != RTNORM)
      return status;
    const std::wstring answer = text;
    // Enter keeps the stored answer: after one "y" the next prompt shows <Y>, and Enter alone
    // erases that object too.
    if (!answer.empty()) {
      if (answers(answer, L"Yes"))
        m_deleteSource = true;
      else if (answers(answer, L"No"))
        m_deleteSource = false;
      else {
        printMessage(2208, L"\n请回答“是”或“否”。");
        qvedTerminalLsp(0);
        continue;
      }
    }
    erase = m_deleteSource;
    return RTNORM;
  }
}
