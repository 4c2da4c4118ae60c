/*
 * Prompts for faces of solids and hands back those that belong to one solid, the one that owned
 * the first face picked. Both public functions share pickFaces and differ in the prompt alone.
 */
#include "host/SolidSubentSelector.h"

#include <vector>

#include "host/EdInput.h"
#include "host/Selection.h"
#include "oda/Db3dSolid.h"
#include "oda/RxClass.h"

namespace {

bool isSolid(const OdDbObjectId& id, void*) {
  OdRxClass* kind = id.objectClass();
  return kind && kind->isDerivedFrom(OdDb3dSolid::desc());
}

int pickFaces(const wchar_t* prompt, OdDbObjectId& solidId, OdArray<OdDbSubentId*>& faces) {
  solidId = OdDbObjectId();
  faces.clear();
  std::vector<QvEdPick> picked;
  const int status = qvedSelect(prompt, false, isSolid, nullptr, picked);
  if (status == RTCAN)
    return qvhost::kFacePickCancelled;
  bool others = false;
  for (const QvEdPick& pick : picked) {
    for (const OdDbSubentId& subent : pick.subents) {
      if (subent.type() != OdDb::kFaceSubentType)
        continue;
      // The first face fixes the solid: faces picked on A, B and A again keep the two of A and set
      // others.
      if (solidId.isNull())
        solidId = pick.id;
      if (pick.id != solidId) {
        others = true;
        continue;
      }
      // The caller owns these heap copies, since the picks they come from die with this function.
      faces.append(new OdDbSubentId(subent));
    }
  }
  if (others)
    qvutPrintf(L"\nFaces of other solids ignored.");
  return faces.isEmpty() ? qvhost::kNoFacePicked : qvhost::kFacesPicked;
}

}  // namespace

int QvEdSolidSubentitySelector::selectFaces(OdDbObjectId& solidId, OdArray<OdDbSubentId*>& faces) {
  return pickFaces(L"\nSelect faces: ", solidId, faces);
}

int qvedSelectFaces(OdDbObjectId& solidId, OdArray<OdDbSubentId*>& faces) {
  return pickFaces(L"\nSelect faces to remove: ", solidId, faces);
}
