// Edits of a solid's whole body: clean-up, separation into lumps, shelling.
#include <BRepOffsetAPI_MakeThickSolid.hxx>
#include <TopExp_Explorer.hxx>

#include <cmath>

#include "KernelGuard.h"
#include "SolidEditing.h"

// The merging and the carrier's following both happen in odUnifiedFaces; run refuses a null solid
// and commits the merged shape.
OdResult OdDb3dSolid::cleanBody() {
  return OdDbSolidEditing::run(*this, [](const TopoDS_Shape& copy, OdDbTraitCarrier& carrier) {
    return odUnifiedFaces(copy, carrier);
  });
}

// This solid keeps the first lump and each further one becomes a new solid, so three lumps give
// two entries in newSolids. The list is emptied first, and a body with fewer than two lumps
// returns eOk with nothing in it. The new solids are handed over as raw pointers.
OdResult OdDb3dSolid::separateBody(OdArray<OdDb3dSolid*>& newSolids) {
  newSolids.clear();
  if (isNull())
    return eInvalidInput;
  const int lumps = qvoda::kernelValue(0, [&] {
    int counted = 0;
    for (TopExp_Explorer solid(m_shape->shape, TopAbs_SOLID); solid.More(); solid.Next())
      ++counted;
    return counted;
  });
  if (lumps < 2)
    return eOk;
  std::vector<TopoDS_Shape> pieces;
  std::vector<OdDbSubentTraits> traits;
  // The lumps share nothing, so every face and edge keeps its traits on
  // the lump it belongs to.
  const OdResult status = OdDbSolidEditing::run(*this, [&](const TopoDS_Shape& copy, OdDbTraitCarrier& carrier) {
    pieces.clear();
    traits.clear();
    for (TopExp_Explorer solid(copy, TopAbs_SOLID); solid.More(); solid.Next()) {
      pieces.push_back(solid.Current());
      // The carrier lives only while run is working, so each lump's traits are taken here,
      // renumbered on that lump. traits[i] belongs to pieces[i].
      traits.push_back(carrier.on(solid.Current()));
    }
    return pieces.front();
  });
  if (status != eOk)
    return status;
  // Starts at 1 because run has already committed piece 0 to this solid.
  for (size_t i = 1; i < pieces.size(); ++i) {
    auto* lump = new OdDb3dSolid;
    lump->setPropertiesFrom(this);
    OdDbSolidEditing::commit(*lump, pieces[i], traits[i]);
    newSolids.append(lump);
  }
  return eOk;
}

// The ids are checked on the stored shape before any modelling, so a bad one is reported as
// eInvalidInput. An empty list is accepted and opens no face. Only the size of the offset is
// tested: -2 passes, 1e-8 does not.
OdResult OdDb3dSolid::shellBody(const OdArray<OdDbSubentId*>& faceSubentIds, double offsetDistance) {
  std::vector<TopoDS_Face> checked;
  if ((!faceSubentIds.isEmpty() && OdDbSolidEditing::facesOf(m_shape->shape, faceSubentIds, checked) != eOk) ||
      std::fabs(offsetDistance) < 1e-7)
    return eInvalidInput;
  return OdDbSolidEditing::run(*this, [&](const TopoDS_Shape& copy, OdDbTraitCarrier& carrier) {
    std::vector<TopoDS_Face> faces;
    // The faces are looked up again because the modeller has to be given faces of the copy, not
    // those of the stored shape found above.
    if (!faceSubentIds.isEmpty())
      OdDbSolidEditing::facesOf(copy, faceSubentIds, faces);
    TopTools_ListOfShape open;
    for (const TopoDS_Face& face : faces)
      open.Append(face);
    BRepOffsetAPI_MakeThickSolid thick;
    thick.MakeThickSolidByJoin(copy, open, offsetDistance, 1e-6);
    thick.Build();
    if (!thick.IsDone())
      return TopoDS_Shape();
    carrier.follow([&](const TopoDS_Shape& s) { return thick.Modified(s); });
    return thick.Shape();
  });
}
