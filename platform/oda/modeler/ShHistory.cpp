/*
 * Gives solids that remember the primitive they were made from a history node, and reads the
 * primitive's dimensions back through that node. The node only marks the kind of primitive by its
 * class; the numbers stay in the solid's OdDbShPrimitiveRecord. qvdbGetSolidShHistoryNode makes
 * the node on first demand with the solid as its owner, and the getters of OdDbShModelerHistory go
 * from the node to its owner and copy the record out. The record writes and reads itself in one
 * fixed order of fields.
 */
#include "oda/ShHistory.h"

#include "Builtin.h"
#include "DbStub.h"
#include "oda/Db3dSolid.h"
#include "oda/DbDatabase.h"

namespace {

// Creation function handed to the class registration, so that an object can be made from its class
// description alone.
template <class T>
OdRxObjectPtr construct() {
  return OdRxObjectPtr(new T);
}

// The record of the solid that owns the node, when the node is of the
// class the record names.
const OdDbShPrimitiveRecord* recordOf(const OdDbObject* node, OdRxClass* kind) {
  if (!node || !node->isKindOf(kind))
    return nullptr;
  auto* solid = odrxCast<OdDb3dSolid>(stubObject(node->ownerId()));
  // The solid may have become another primitive since the node was made; a node of the old kind
  // then gives no data.
  if (!solid || solid->primitiveClassName() != kind->name())
    return nullptr;
  // Points into the solid, so it is to be used at once and not kept; the getters copy from it.
  return &solid->primitiveRecord();
}

}  // namespace

// The base class gets no creation function, so only the concrete kinds can be made through their
// class.
ODRX_BUILTIN_MEMBERS_NAMED(OdDbShHistoryNode, OdDbObject, nullptr, L"AcDbShHistoryNode", L"")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbShBox, OdDbShHistoryNode, construct<OdDbShBox>, L"AcDbShBox", L"")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbShWedge, OdDbShHistoryNode, construct<OdDbShWedge>, L"AcDbShWedge", L"")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbShCylinder, OdDbShHistoryNode, construct<OdDbShCylinder>, L"AcDbShCylinder", L"")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbShCone, OdDbShHistoryNode, construct<OdDbShCone>, L"AcDbShCone", L"")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbShSphere, OdDbShHistoryNode, construct<OdDbShSphere>, L"AcDbShSphere", L"")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbShTorus, OdDbShHistoryNode, construct<OdDbShTorus>, L"AcDbShTorus", L"")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbShPyramid, OdDbShHistoryNode, construct<OdDbShPyramid>, L"AcDbShPyramid", L"")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbShRevolve, OdDbShHistoryNode, construct<OdDbShRevolve>, L"AcDbShRevolve", L"")


void OdDbShPrimitiveRecord::dwgOutFields(OdDbDwgFiler* filer) const {
  // The order here must stay the same as in dwgInFields. The count goes before the numbers because
  // it tells the reader how many follow.
  filer->wrString(className);
  filer->wrInt32(count);
  for (int i = 0; i < count; ++i)
    filer->wrDouble(numbers[i]);
  filer->wrInt32(sides);
  // Only the upper three rows are stored; the last row of a placement is always 0, 0, 0, 1 and is
  // restored by the reader.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      filer->wrDouble(placement.entry[r][c]);
}

void OdDbShPrimitiveRecord::dwgInFields(OdDbDwgFiler* filer) {
  className = filer->rdString();
  int32_t stored = filer->rdInt32();
  // Checked before the loop, since a damaged count would write past the numbers: 5 is accepted, 6
  // and -1 throw.
  if (stored < 0 || stored > 5)
    throw OdError(eFileError);
  count = stored;
  for (int i = 0; i < count; ++i)
    numbers[i] = filer->rdDouble();
  sides = filer->rdInt32();
  // Sets the last row, which is not in the file, before the other three are overwritten.
  placement.setToIdentity();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      placement.entry[r][c] = filer->rdDouble();
}

// Like the other getters, returns false and leaves the record alone when the node is of another
// kind, its solid no longer matches or no record is given. The numbers are taken by position, so
// their order must agree with the code that fills the primitive record.
bool OdDbShModelerHistory::getBoxData(const OdDbObject* node, OdDbShBoxRecord* record) const {
  const OdDbShPrimitiveRecord* r = recordOf(node, OdDbShBox::desc());
  if (!r || !record)
    return false;
  *record = {r->numbers[0], r->numbers[1], r->numbers[2], r->placement};
  return true;
}

// Uses five numbers, the most of any getter here and the limit that dwgInFields accepts.
bool OdDbShModelerHistory::getCylinderData(const OdDbObject* node, OdDbShCylinderRecord* record) const {
  const OdDbShPrimitiveRecord* r = recordOf(node, OdDbShCylinder::desc());
  if (!r || !record)
    return false;
  *record = {r->numbers[0], r->numbers[1], r->numbers[2], r->numbers[3], r->numbers[4], r->placement};
  return true;
}

bool OdDbShModelerHistory::getConeData(const OdDbObject* node, OdDbShConeRecord* record) const {
  const OdDbShPrimitiveRecord* r = recordOf(node, OdDbShCone::desc());
  if (!r || !record)
    return false;
  *record = {r->numbers[0], r->numbers[1], r->numbers[2], r->numbers[3], r->placement};
  return true;
}

bool OdDbShModelerHistory::getSphereData(const OdDbObject* node, OdDbShSphereRecord* record) const {
  const OdDbShPrimitiveRecord* r = recordOf(node, OdDbShSphere::desc());
  if (!r || !record)
    return false;
  *record = {r->numbers[0], r->placement};
  return true;
}

// The number of sides is a whole number kept in a field of its own, not among the numbers.
bool OdDbShModelerHistory::getPyramidData(const OdDbObject* node, OdDbShPyramidRecord* record) const {
  const OdDbShPrimitiveRecord* r = recordOf(node, OdDbShPyramid::desc());
  if (!r || !record)
    return false;
  *record = {r->numbers[0], r->numbers[1], r->numbers[2], r->sides, r->placement};
  return true;
}

bool OdDbShModelerHistory::getWedgeData(const OdDbObject* node, OdDbShWedgeRecord* record) const {
  const OdDbShPrimitiveRecord* r = recordOf(node, OdDbShWedge::desc());
  if (!r || !record)
    return false;
  *record = {r->numbers[0], r->numbers[1], r->numbers[2], r->placement};
  return true;
}

bool OdDbShModelerHistory::getTorusData(const OdDbObject* node, OdDbShTorusRecord* record) const {
  const OdDbShPrimitiveRecord* r = recordOf(node, OdDbShTorus::desc());
  if (!r || !record)
    return false;
  *record = {r->numbers[0], r->numbers[1], r->placement};
  return true;
}

bool OdDbShModelerHistory::getRevolveData(const OdDbObject* node, OdDbShRevolveRecord* record) const {
  const OdDbShPrimitiveRecord* r = recordOf(node, OdDbShRevolve::desc());
  if (!r || !record)
    return false;
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  // The axis of the revolve is the z direction of the placement through its origin. It is brought
  // to unit length in case the placement scales; x and y are not needed.
  r->placement.getCoordSystem(origin, x, y, z);
  *record = {r->numbers[0], r->numbers[1], origin, z.normal()};
  return true;
}

OdDbObjectId qvdbGetSolidShHistoryNode(const OdDb3dSolid* solid) {
  // The node is added to the solid's database under the solid's id, so a solid outside a database
  // gets none, nor does one without a primitive record.
  if (!solid || !solid->isDBRO() || solid->primitiveRecord().isEmpty())
    return OdDbObjectId();
  OdRxClass* kind = odrxGetClass(solid->primitiveClassName());
  OdDbObject* node = stubObject(solid->m_historyNode);
  // An existing node is reused only while it is not erased and of exactly the recorded class. If a
  // box has since become a cylinder, a new node is made and takes the place of the old id.
  if (node && !node->isErased() && node->isA() == kind)
    return solid->m_historyNode;
  OdRxObjectPtr made = kind ? kind->create() : OdRxObjectPtr();
  auto* created = odrxCast<OdDbObject>(made.get());
  if (!created)
    return OdDbObjectId();
  made.detach();  // database objects are owned, not counted
  // Ownership by the solid is what lets recordOf find the way back from the node. The id is kept
  // in the solid, so the next call finds the same node.
  solid->m_historyNode = solid->database()->addOdDbObject(created, solid->objectId());
  created->close();
  return solid->m_historyNode;
}

OdDbShModelerHistory* qvdbGetShModelerHistory(bool) {
  // One shared instance that lives until the program ends; callers must not delete it. The
  // argument has no effect.
  static OdDbShModelerHistory service;
  return &service;
}
