// The frame of every in-place edit of a solid, and the colours and
// materials of its faces and edges.
#include "SolidEditing.h"

#include <BRepAdaptor_Surface.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include "KernelGuard.h"
#include "oda/DbFields.h"

namespace {

// TopAbs_SHAPE stands for a kind that carries no traits; numbered answers it with an empty map.
TopAbs_ShapeEnum shapeKind(int kind) {
  return kind == OdDb::kFaceSubentType ? TopAbs_FACE : kind == OdDb::kEdgeSubentType ? TopAbs_EDGE : TopAbs_SHAPE;
}

// The numbering that sub-entity ids and stored traits rely on. It counts from 1 in the order the
// shape is traversed and takes a shared edge once, so a box has faces 1 to 6 and edges 1 to 12. A
// null shape gives an empty map.
TopTools_IndexedMapOfShape numbered(const TopoDS_Shape& shape, int kind) {
  TopTools_IndexedMapOfShape map;
  if (!shape.IsNull() && shapeKind(kind) != TopAbs_SHAPE)
    TopExp::MapShapes(shape, shapeKind(kind), map);
  return map;
}

// A null shape or a kind other than face or edge counts as zero sub-shapes, so every id on it is
// refused.
bool knownSubent(const TopoDS_Shape& shape, const OdDbSubentId& id) {
  const int64_t count = qvoda::kernelValue(0, [&] { return numbered(shape, id.type()).Extent(); });
  return id.index() >= 1 && id.index() <= count;
}

}  // namespace

OdDbTraitCarrier::OdDbTraitCarrier(const OdDbSubentTraits& traits, const TopoDS_Shape& numbered_) {
  for (int kind : {OdDb::kFaceSubentType, OdDb::kEdgeSubentType}) {
    TopTools_IndexedMapOfShape map = numbered(numbered_, kind);
    // Finds the record of a sub-shape or adds one, so a face with both a colour and a material is
    // followed as one record. hasColor starts false to tell a face with only a material from one
    // given a default colour.
    auto carried = [&](const OdDbSubentTraits::Key& key) -> Carried* {
      for (Carried& c : m_carried)
        if (c.kind == kind && c.shape.IsSame(map(static_cast<int>(key.second))))
          return &c;
      m_carried.push_back({kind, map(static_cast<int>(key.second)), false, OdCmColor(), OdDbObjectId()});
      return &m_carried.back();
    };
    for (const auto& [key, color] : traits.colors)
      if (key.first == kind && key.second >= 1 && key.second <= map.Extent()) {
        // The pointer is good only until the next call of carried, which may grow the vector and
        // move its records.
        Carried* c = carried(key);
        c->hasColor = true;
        c->color = color;
      }
    for (const auto& [key, material] : traits.materials)
      if (key.first == kind && key.second >= 1 && key.second <= map.Extent())
        carried(key)->material = material;
  }
}

// Call it once for each algorithm, in the order they ran, because the images of one step are the
// inputs of the next. A face split in two passes its traits to both parts. Images of another kind
// are skipped, so a fillet face made from an edge does not take the edge's colour.
void OdDbTraitCarrier::follow(const OdDbImagesOf& imagesOf) {
  std::vector<Carried> next;
  for (const Carried& c : m_carried) {
    TopTools_ListOfShape images = imagesOf(c.shape);
    // No images means unchanged or deleted. The record is kept either way, and on() drops it if
    // the made shape lacks the sub-shape.
    if (images.IsEmpty()) {
      next.push_back(c);
      continue;
    }
    for (const TopoDS_Shape& image : images)
      if (image.ShapeType() == shapeKind(c.kind))
        next.push_back({c.kind, image, c.hasColor, c.color, c.material});
  }
  m_carried = std::move(next);
}

// Turns the followed shapes back into numbers, so a colour set on face 3 may come out on face 5.
// When two coloured faces have merged into one, both records reach the same key and the later one
// wins.
OdDbSubentTraits OdDbTraitCarrier::on(const TopoDS_Shape& made) const {
  OdDbSubentTraits traits;
  for (const Carried& c : m_carried) {
    const int index = numbered(made, c.kind).FindIndex(c.shape);
    if (index == 0)
      continue;
    const OdDbSubentTraits::Key key{c.kind, index};
    if (c.hasColor)
      traits.colors[key] = c.color;
    if (!c.material.isNull())
      traits.materials[key] = c.material;
  }
  return traits;
}

// Unlike the carrier, this keeps the list's length and order: a shape split in two is followed to
// its first image of the same kind only. Positions therefore still match any list kept beside it.
void odFollowShapes(std::vector<TopoDS_Shape>& shapes, const OdDbImagesOf& imagesOf) {
  for (TopoDS_Shape& shape : shapes) {
    TopTools_ListOfShape images = imagesOf(shape);
    for (const TopoDS_Shape& image : images)
      if (image.ShapeType() == shape.ShapeType()) {
        shape = image;
        break;
      }
  }
}

// The step must have called follow for each algorithm it used by the time it returns, since the
// traits are renumbered on its result right after. A failed step returns before commit, so the
// solid keeps its stored shape.
OdResult OdDbSolidEditing::run(OdDb3dSolid& solid, const Step& step) {
  const OdDbSolidShapeAccess::Stored& stored = OdDbSolidShapeAccess::stored(solid);
  if (stored.shape.IsNull())
    return eInvalidInput;
  return qvoda::kernelCall([&] {
    // The copy numbers its sub-shapes as the stored shape does, so the
    // traits' numbers name the same faces and edges on it.
    const TopoDS_Shape copy = qvoda::workingCopy(stored.shape);
    OdDbTraitCarrier carrier(stored.traits, copy);
    TopoDS_Shape made;
    const OdResult status = qvoda::guardedShape([&] { return step(copy, carrier); }, made);
    if (status != eOk)
      return status;
    return commit(solid, made, carrier.on(made));
  });
}

// The record starts out empty and gets just the shape and traits, so nothing else of the solid's
// earlier state goes along with them.
OdResult OdDbSolidEditing::commit(OdDb3dSolid& solid, const TopoDS_Shape& made, const OdDbSubentTraits& traits) {
  OdDbSolidShapeAccess::Stored edited;
  edited.shape = made;
  edited.traits = traits;
  return OdDbSolidShapeAccess::take(solid, edited);
}

// A face named twice is returned once: ids 2, 2 and 5 give two faces, so positions in faces need
// not match those in ids. On failure faces may hold those found before the bad id.
OdResult OdDbSolidEditing::facesOf(const TopoDS_Shape& shape, const OdArray<OdDbSubentId*>& ids,
                                   std::vector<TopoDS_Face>& faces) {
  faces.clear();
  return qvoda::kernelCall([&] {
    TopTools_IndexedMapOfShape map = numbered(shape, OdDb::kFaceSubentType);
    for (const OdDbSubentId* id : ids) {
      if (!id || id->type() != OdDb::kFaceSubentType || id->index() < 1 || id->index() > map.Extent())
        return eInvalidInput;
      const TopoDS_Face& face = TopoDS::Face(map(static_cast<int>(id->index())));
      bool repeated = false;
      for (const TopoDS_Face& earlier : faces)
        repeated = repeated || earlier.IsSame(face);
      if (!repeated)
        faces.push_back(face);
    }
    return faces.empty() ? eInvalidInput : eOk;
  });
}

TopoDS_Shape odUnifiedFaces(const TopoDS_Shape& shape, OdDbTraitCarrier& carrier) {
  ShapeUpgrade_UnifySameDomain unify(shape, Standard_True, Standard_True, Standard_False);
  unify.Build();
  // The history exists only after Build and belongs to unify, so the carrier has to follow it
  // here. Faces merged into one all lead to the same image.
  carrier.follow([&](const TopoDS_Shape& s) { return unify.History()->Modified(s); });
  return unify.Shape();
}

// Only a surface stored as a plane counts; a flat spline surface returns false. When false is
// returned, normal is left as it was.
bool odPlanarFaceNormal(const TopoDS_Face& face, gp_Dir& normal) {
  BRepAdaptor_Surface surface(face);
  if (surface.GetType() != GeomAbs_Plane)
    return false;
  normal = surface.Plane().Axis().Direction();
  // The plane's axis knows nothing of the face's orientation. A box bottom lying reversed on a
  // plane that points up (0, 0, 1) gets (0, 0, -1).
  if (face.Orientation() == TopAbs_REVERSED)
    normal.Reverse();
  return true;
}

// The colour is filed under the sub-shape's current number, so an edit that renumbers the shape
// must carry it over through OdDbTraitCarrier.
OdResult OdDb3dSolid::setSubentColor(const OdDbSubentId& subentId, const OdCmColor& color) {
  if (!knownSubent(m_shape->shape, subentId))
    return eInvalidInput;
  assertWriteEnabled();
  m_shape->traits.colors[{subentId.type(), subentId.index()}] = color;
  return eOk;
}

// A known sub-shape without a colour of its own gives a default OdCmColor and eOk; an error means
// the id names nothing.
OdResult OdDb3dSolid::getSubentColor(const OdDbSubentId& subentId, OdCmColor& color) const {
  if (!knownSubent(m_shape->shape, subentId))
    return eInvalidInput;
  auto found = m_shape->traits.colors.find({subentId.type(), subentId.index()});
  color = found == m_shape->traits.colors.end() ? OdCmColor() : found->second;
  return eOk;
}

// A null id is stored like any other, but the next edit run through the carrier leaves it out.
OdResult OdDb3dSolid::setSubentMaterial(const OdDbSubentId& subentId, const OdDbObjectId& materialId) {
  if (!knownSubent(m_shape->shape, subentId))
    return eInvalidInput;
  assertWriteEnabled();
  m_shape->traits.materials[{subentId.type(), subentId.index()}] = materialId;
  return eOk;
}

OdResult OdDb3dSolid::getSubentMaterial(const OdDbSubentId& subentId, OdDbObjectId& materialId) const {
  if (!knownSubent(m_shape->shape, subentId))
    return eInvalidInput;
  auto found = m_shape->traits.materials.find({subentId.type(), subentId.index()});
  materialId = found == m_shape->traits.materials.end() ? OdDbObjectId() : found->second;
  return eOk;
}

// Each table is a count followed by kind, number and value. odReadSubentTraits reads the same
// fields with the same widths in the same order, so the two must change together.
void odWriteSubentTraits(OdDbDwgFiler* filer, const OdDbSubentTraits& traits) {
  filer->wrInt32(static_cast<int32_t>(traits.colors.size()));
  for (const auto& [key, color] : traits.colors) {
    filer->wrInt16(static_cast<int16_t>(key.first));
    filer->wrInt64(key.second);
    odWriteField(filer, color);
  }
  filer->wrInt32(static_cast<int32_t>(traits.materials.size()));
  for (const auto& [key, material] : traits.materials) {
    filer->wrInt16(static_cast<int16_t>(key.first));
    filer->wrInt64(key.second);
    filer->wrSoftPointerId(material);
  }
}

// Existing traits are dropped first. A zero or negative count reads no entries, and numbers are
// not checked against a shape here; the carrier skips those out of range.
void odReadSubentTraits(OdDbDwgFiler* filer, OdDbSubentTraits& traits) {
  traits = OdDbSubentTraits();
  for (int32_t count = filer->rdInt32(); count > 0; --count) {
    // Kind and number are read into locals because the order of two reads inside one braced key or
    // call is easily broken, and the filer hands out values strictly in sequence.
    const int kind = filer->rdInt16();
    const int64_t index = filer->rdInt64();
    odReadField(filer, traits.colors[{kind, index}]);
  }
  for (int32_t count = filer->rdInt32(); count > 0; --count) {
    const int kind = filer->rdInt16();
    const int64_t index = filer->rdInt64();
    traits.materials[{kind, index}] = filer->rdSoftPointerId();
  }
}
