// Graphics markers of a solid's faces and edges, and chamfers and fillets
// of its edges by number.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "SolidProbes.h"
#include "oda/Db3dSolid.h"
#include "oda/DbLine.h"
#include "oda/RxClass.h"

namespace {

using solid_probes::filerImage;
using solid_probes::volumeOf;

// The object id is left null: the solids here are asked directly, so the type and the number,
// counted from 1, are enough.
OdDbFullSubentPath path(OdDb::SubentType type, int index) {
  return OdDbFullSubentPath(OdDbObjectId(), OdDbSubentId(type, index));
}

// The faces at the edge's marker, picked at the point.
std::vector<int64_t> facesAtEdge(const OdDb3dSolid& solid, int edge, const OdGePoint3d& pick) {
  OdDbFullSubentPathArray paths;
  // An edge's marker is 4 * edge + 2 and a face's is 4 * face + 1, so the remainder by 4 tells
  // them apart. The identity matrix means the pick is given in the solid's own coordinates.
  EXPECT_EQ(solid.getSubentPathsAtGsMarker(OdDb::kFaceSubentType, 4 * edge + 2, pick, OdGeMatrix3d(), paths), eOk);
  std::vector<int64_t> faces;
  for (const OdDbFullSubentPath& p : paths)
    faces.push_back(p.subentId().index());
  return faces;
}

TEST(SolidMarkers, FacesListTheirEdgesAndEdgesFindTheirFacesNearestFirst) {
  OdDb3dSolid box;
  ASSERT_EQ(box.createBox(2, 3, 4), eOk);
  std::set<int64_t> edgesSeen;
  for (int face = 1; face <= box.numFaces(); ++face) {
    OdGsMarkerArray markers;
    ASSERT_EQ(box.getGsMarkersAtSubentPath(path(OdDb::kFaceSubentType, face), markers), eOk);
    // A box face has four edges, and its own marker comes first in the list, making five.
    ASSERT_EQ(markers.size(), 5u);
    EXPECT_EQ(markers[0], 4 * face + 1);
    for (unsigned i = 1; i < markers.size(); ++i) {
      ASSERT_EQ(markers[i] % 4, 2);
      // Turns the marker back into the edge number, for example (50 - 2) / 4 = 12.
      const int edge = static_cast<int>((markers[i] - 2) / 4);
      edgesSeen.insert(edge);
      // The face is among the faces its edge bounds.
      const std::vector<int64_t> around = facesAtEdge(box, edge, OdGePoint3d());
      ASSERT_EQ(around.size(), 2u);
      EXPECT_TRUE(around[0] == face || around[1] == face);
    }
  }
  // Each edge is met from both of its faces, 6 * 4 = 24 times in all, and the set folds these into
  // the box's 12 edges.
  EXPECT_EQ(edgesSeen.size(), 12u);

  // The edge along X at y = -1.5, z = 2: a pick just inside one face puts
  // that face first; a pick on the edge keeps the numbering order.
  const OdGePoint3d nearFront(0, -1.5, 1.9), nearTop(0, -1.4, 2), onEdge(0, -1.5, 2);
  int edge = 0;
  // Finds the edge by behaviour, not by a fixed number: it is the one whose two faces change order
  // between the picks. The box is centred on the origin, so nearFront lies on the front face 0.1
  // below the top, and nearTop on the top face 0.1 behind the front.
  for (int e = 1; e <= box.numEdges() && !edge; ++e) {
    const std::vector<int64_t> front = facesAtEdge(box, e, nearFront), top = facesAtEdge(box, e, nearTop);
    if (front.size() == 2 && front != top)
      edge = e;
  }
  ASSERT_NE(edge, 0);
  const std::vector<int64_t> tie = facesAtEdge(box, edge, onEdge);
  // Both faces are at distance zero from the pick, so the lower number comes first.
  EXPECT_LT(tie[0], tie[1]);

  OdDbFullSubentPathArray paths;
  OdGsMarkerArray markers;
  // A box has 12 edges, so marker 54 for edge 13 names nothing.
  EXPECT_EQ(box.getSubentPathsAtGsMarker(OdDb::kFaceSubentType, 4 * 13 + 2, onEdge, OdGeMatrix3d(), paths),
            eInvalidInput);
  // Marker 11 leaves remainder 3, which belongs to neither faces nor edges.
  EXPECT_EQ(box.getSubentPathsAtGsMarker(OdDb::kFaceSubentType, 4 * 2 + 3, onEdge, OdGeMatrix3d(), paths),
            eInvalidInput);
  EXPECT_EQ(box.getGsMarkersAtSubentPath(path(OdDb::kFaceSubentType, 7), markers), eInvalidInput);
  ASSERT_EQ(box.getGsMarkersAtSubentPath(path(OdDb::kEdgeSubentType, 12), markers), eOk);
  // Unlike a face, an edge answers with its own marker and nothing else: 4 * 12 + 2 = 50.
  EXPECT_EQ(markers.size(), 1u);
  EXPECT_EQ(markers[0], 50);
}

// The face at the top of the box (z = 2), and an edge of it and one off it.
struct TopOfBox {
  // Numbers start at 1, so 0 means not found.
  int face = 0, edgeOnTop = 0, edgeOffTop = 0;
  double edgeLength = 0;
};

// Looks the numbers up by geometry, so the tests do not depend on the order in which the modeller
// numbers a box.
TopOfBox topOfBox(const OdDb3dSolid& box) {
  TopOfBox top;
  for (int face = 1; face <= box.numFaces() && !top.face; ++face) {
    std::unique_ptr<OdDbEntity> made(box.subentPtr(path(OdDb::kFaceSubentType, face)));
    OdGeExtents3d extents;
    // The lowest point of the face is tested: side faces also reach z = 2 but go down to -2, so
    // the top alone passes.
    if (made && made->getGeomExtents(extents) == eOk && std::fabs(extents.minPoint().z - 2) < 1e-9)
      top.face = face;
  }
  OdGsMarkerArray markers;
  box.getGsMarkersAtSubentPath(path(OdDb::kFaceSubentType, top.face), markers);
  // Entry 0 is the face's own marker; the first edge follows it.
  top.edgeOnTop = static_cast<int>((markers[1] - 2) / 4);
  for (int edge = 1; edge <= box.numEdges() && !top.edgeOffTop; ++edge)
    if (!markers.contains(4 * edge + 2))
      top.edgeOffTop = edge;
  std::unique_ptr<OdDbEntity> edge(box.subentPtr(path(OdDb::kEdgeSubentType, top.edgeOnTop)));
  auto* line = odrxCast<OdDbLine>(edge.get());
  // Stays 0 when the edge is not a straight line, which the caller's length check then catches.
  top.edgeLength = line ? line->startPoint().distanceTo(line->endPoint()) : 0;
  return top;
}

TEST(SolidEdgeBlends, EditsTakeTheirVolumeAndDropThePrimitive) {
  OdDb3dSolid box;
  ASSERT_EQ(box.createBox(2, 3, 4), eOk);
  const TopOfBox top = topOfBox(box);
  ASSERT_NE(top.face, 0);
  // Edges of the top are 2 or 3 long, so anything shorter means the lookup went wrong.
  ASSERT_GT(top.edgeLength, 1.9);
  OdDbSubentId edge(OdDb::kEdgeSubentType, top.edgeOnTop);
  OdArray<OdDbSubentId*> edges;
  // The array holds pointers, so the id must stay alive until the edits are done.
  edges.append(&edge);

  OdDb3dSolid chamfered;
  chamfered.createBox(2, 3, 4);
  ASSERT_EQ(chamfered.chamferEdges(edges, OdDbSubentId(OdDb::kFaceSubentType, top.face), 0.5, 0.25), eOk);
  EXPECT_TRUE(chamfered.isValid());
  // A chamfered box can no longer be described by its three sizes, so the record of the primitive
  // has to go.
  EXPECT_TRUE(chamfered.primitiveRecord().isEmpty());
  EXPECT_EQ(chamfered.numFaces(), 7);
  // The cut is a triangular prism: 0.5 * 0.25 / 2 = 0.0625 times the edge length, or 0.125 for a
  // length of 2. Swapping the two distances gives the same volume, so this does not tell which
  // face gets which.
  EXPECT_NEAR(volumeOf(box) - volumeOf(chamfered), 0.5 * 0.25 / 2 * top.edgeLength, 1e-9);

  OdDb3dSolid filleted;
  filleted.createBox(2, 3, 4);
  // Parallel arrays with one entry for each edge; a missing radius is refused, as the refusal
  // cases check.
  OdArray<double> radius, starts, ends;
  radius.append(0.5);
  starts.append(0.0);
  ends.append(1.0);
  ASSERT_EQ(filleted.filletEdges(edges, radius, starts, ends), eOk);
  EXPECT_TRUE(filleted.primitiveRecord().isEmpty());
  // Rounding takes a square of side 0.5 less a quarter circle of that radius, about 0.054 per unit
  // of length.
  EXPECT_NEAR(volumeOf(box) - volumeOf(filleted), (1 - M_PI / 4) * 0.25 * top.edgeLength, 1e-6);
}

TEST(SolidEdgeBlends, RefusedEditsLeaveTheSolidAsItWas) {
  OdDb3dSolid box;
  ASSERT_EQ(box.createBox(2, 3, 4), eOk);
  const TopOfBox top = topOfBox(box);
  // Taken once before any edit; comparing the written bytes also catches changes that leave the
  // volume alone.
  const std::vector<uint8_t> image = filerImage(box);
  OdDbSubentId onTop(OdDb::kEdgeSubentType, top.edgeOnTop), offTop(OdDb::kEdgeSubentType, top.edgeOffTop),
      missing(OdDb::kEdgeSubentType, 13), face(OdDb::kFaceSubentType, top.face);
  const OdDbSubentId topFace(OdDb::kFaceSubentType, top.face);
  struct Case {
    const char* label;
    std::function<OdResult()> edit;
    OdResult expected;
  };
  auto one = [](OdDbSubentId* id) {
    OdArray<OdDbSubentId*> ids;
    ids.append(id);
    return ids;
  };
  auto values = [](double v) {
    OdArray<double> a;
    a.append(v);
    return a;
  };
  // Bad arguments give eInvalidInput, while well-formed requests that the shape cannot carry give
  // eGeneralModelingFailure: 5 is more than the longest side, 4. The lambdas refer to the box and
  // the ids above, which must outlive them.
  const std::vector<Case> cases = {
      {"chamfer of an edge off the base face", [&] { return box.chamferEdges(one(&offTop), topFace, 0.5, 0.5); },
       eInvalidInput},
      {"chamfer of no edge", [&] { return box.chamferEdges(OdArray<OdDbSubentId*>(), topFace, 0.5, 0.5); },
       eInvalidInput},
      {"chamfer by a zero distance", [&] { return box.chamferEdges(one(&onTop), topFace, 0, 0.5); }, eInvalidInput},
      {"chamfer of a face", [&] { return box.chamferEdges(one(&face), topFace, 0.5, 0.5); }, eInvalidInput},
      {"chamfer wider than the box", [&] { return box.chamferEdges(one(&onTop), topFace, 5, 5); },
       eGeneralModelingFailure},
      {"fillet of a missing edge", [&] { return box.filletEdges(one(&missing), values(0.5), values(0), values(1)); },
       eInvalidInput},
      {"fillet with a radius short", [&] { return box.filletEdges(one(&onTop), OdArray<double>(), values(0), values(1)); },
       eInvalidInput},
      {"fillet larger than the box", [&] { return box.filletEdges(one(&onTop), values(5), values(0), values(1)); },
       eGeneralModelingFailure},
  };
  // All cases share one box, so a refused edit that left a trace would also spoil the cases after
  // it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.edit(), c.expected);
    EXPECT_EQ(filerImage(box), image);
  }
}

TEST(EntityHighlight, PathsAreRecordedUntilTheWholeEntityIsCleared) {
  OdDb3dSolid box;
  ASSERT_EQ(box.createBox(1, 1, 1), eOk);
  const OdDbFullSubentPath edge = path(OdDb::kEdgeSubentType, 3), face = path(OdDb::kFaceSubentType, 2);
  box.highlight(edge);
  box.highlight(face);
  // Highlighting the same path again adds no second entry, so the list stays at two, in the order
  // first shown.
  box.highlight(edge);
  OdDbFullSubentPathArray shown = odGsHighlightedPaths(box.objectId());
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], edge);
  box.unhighlight(edge);
  EXPECT_EQ(odGsHighlightedPaths(box.objectId()).size(), 1u);
  // Without a path the whole entity is cleared, including the face path that was still recorded.
  box.unhighlight();
  EXPECT_TRUE(odGsHighlightedPaths(box.objectId()).isEmpty());
}

}  // namespace
