// 3DFACE, 3DPOLY, 3DMESH, PFACE and DONUT: what each draws from its input,
// and what Enter, Undo, Close and cancel leave in the drawing.
#include <cmath>

#include "CommandFixture.h"
#include "host/Graphics.h"
#include "host/Ucs.h"
#include "meshes/pface/PFaceCmd.h"
#include "oda/Db2dPolyline.h"
#include "oda/Db3dPolyline.h"
#include "oda/DbFace.h"
#include "oda/DbPolyFaceMesh.h"
#include "oda/DbPolygonMesh.h"
#include "oda/DbPolyline.h"
#include "oda/DbSymbolTable.h"

namespace {

// Plain copies of what one face holds, so a test can compare them after readEach has closed the
// entity. visible[k] belongs to the edge that starts at corners[k].
struct MadeFace {
  OdGePoint3d corners[4];
  bool visible[4];
};

// T has to be named by the caller, while Read is deduced. ASSERT_EQ needs a function that returns
// void, so results leave through what the callback captures. A failed open ends this loop but not
// the calling test, and an empty id list runs no checks, which is why callers that need an entity
// also check a count.
template <class T, class Read>
void readEach(const std::vector<OdDbObjectId>& ids, Read read) {
  for (const OdDbObjectId& id : ids) {
    T* entity = nullptr;
    ASSERT_EQ(oddbOpenObjectAs(entity, id, OdDb::kForRead), eOk);
    // An ASSERT that fails inside the callback returns from the callback alone, so the close below
    // still runs.
    read(*entity);
    entity->close();
  }
}

// Ids that are erased or do not open as T are skipped without a failure, so the result can be
// shorter than ids and its indexes need not match. The objects come back open for read, and the
// caller has to hand them to closeAll once it has copied what it needs.
template <class T>
std::vector<T*> openOwned(const std::vector<OdDbObjectId>& ids) {
  std::vector<T*> owned;
  for (const OdDbObjectId& id : ids) {
    T* object = nullptr;
    if (!id.isErased() && oddbOpenObjectAs(object, id, OdDb::kForRead) == eOk)
      owned.push_back(object);
  }
  return owned;
}

template <class T>
void closeAll(const std::vector<T*>& objects) {
  for (T* object : objects)
    object->close();
}

// std::to_string prints six decimals, so two points that differ by 1e-8 fail expectPoint and still
// look the same in its message.
std::string text(const OdGePoint3d& p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

// EXPECT rather than ASSERT, so one wrong corner is reported and the remaining ones are still
// compared.
void expectPoint(const OdGePoint3d& got, const OdGePoint3d& want, const std::string& label) {
  EXPECT_TRUE(got.isEqualTo(want, OdGeTol(1e-9))) << label << ": " << text(got) << " expected " << text(want);
}

class MeshDrawing : public CommandFixture {
protected:
  // Faces come back in the order of idsOf. The chaining test relies on this being the order of
  // drawing, as it compares made[1] with the second face.
  static std::vector<MadeFace> faces() {
    std::vector<MadeFace> made;
    readEach<OdDbFace>(idsOf<OdDbFace>(), [&](const OdDbFace& face) {
      MadeFace m{};
      for (int k = 0; k < 4; ++k) {
        face.getVertexAt(k, m.corners[k]);
        face.isEdgeVisibleAt(k, m.visible[k]);
      }
      made.push_back(m);
    });
    return made;
  }

  // Positions are copied before closeAll, so the returned points do not depend on the vertex
  // objects staying open.
  static std::vector<OdGePoint3d> polylinePoints(const OdDb3dPolyline& polyline) {
    std::vector<OdGePoint3d> points;
    std::vector<OdDb3dPolylineVertex*> vertices = openOwned<OdDb3dPolylineVertex>(polyline.vertexIds());
    for (OdDb3dPolylineVertex* vertex : vertices)
      points.push_back(vertex->position());
    closeAll(vertices);
    return points;
  }
};

TEST_F(MeshDrawing, ThreeDFaceChainsFacesAndCarriesEdgeVisibilityAlong) {
  // corners and visible are indexed by face, then by corner. The outer size of corners is also the
  // number of faces expected, so an empty one means that nothing may be drawn.
  struct Case {
    std::vector<const wchar_t*> lines;
    std::vector<std::vector<OdGePoint3d>> corners;
    std::vector<std::vector<bool>> visible;
  };
  const std::vector<Case> cases = {
      {{L"3dFace", L""}, {}, {}},
      {{L"3dFace", L"0,0,0", L"1,0,0", L"1,1,0", L"0,1,0", L""},
       {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
       {{true, true, true, true}}},
      // Enter at the fourth corner: a triangle; the invisible third edge
      // runs on into the repeated corner.
      {{L"3dFace", L"0,0", L"2,0", L"I", L"2,2", L"", L""},
       {{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {2, 2, 0}}},
       {{true, true, false, false}}},
      // Invisible twice before the first corner is the same as once.
      {{L"3dFace", L"invisible", L"I", L"0,0", L"1,0", L"1,1", L"0,1", L""},
       {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
       {{false, true, true, true}}},
      // The second face starts from the first one's last two corners and
      // their edges.
      {{L"3dFace", L"0,0", L"1,0", L"1,1", L"I", L"0,1", L"0,2", L"1,2", L""},
       {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{1, 1, 0}, {0, 1, 0}, {0, 2, 0}, {1, 2, 0}}},
       {{true, true, true, false}, {true, false, true, true}}},
  };
  for (const Case& c : cases) {
    // The test framework also calls SetUp before the body and TearDown after it, so the fixture
    // has to bear these extra pairs. A new SetUp for each row keeps faces() from counting what
    // earlier rows drew.
    SetUp();
    run(c.lines);
    std::vector<MadeFace> made = faces();
    // This must stop the test on a mismatch, because the loop below indexes the expected lists
    // with the number of faces made.
    ASSERT_EQ(made.size(), c.corners.size()) << label(c.lines);
    for (size_t f = 0; f < made.size(); ++f)
      for (int k = 0; k < 4; ++k) {
        expectPoint(made[f].corners[k], c.corners[f][k], label(c.lines) + " face " + std::to_string(f));
        EXPECT_EQ(made[f].visible[k], c.visible[f][k]) << label(c.lines) << " face " << f << " edge " << k;
      }
    EXPECT_TRUE(qvhostTemporaryVectors().empty()) << label(c.lines);
    TearDown();
  }
}

TEST_F(MeshDrawing, ThreeDFaceCancelKeepsOnlyFinishedFacesAndTakesCornersFromTheUcs) {
  // The input stops without a closing Enter, which stands for the cancel. Three corners are not
  // yet a face, so nothing may stay, not even the temporary lines.
  run({L"3dFace", L"0,0", L"1,0", L"1,1"});
  EXPECT_TRUE(faces().empty());
  EXPECT_TRUE(qvhostTemporaryVectors().empty());

  // With the UCS turned a quarter turn about Z, the typed corner 1,0 lies at 0,1 in the world. The
  // extra corner 5,5 begins a second face that the cancel drops, while the finished first one
  // stays.
  qvedSetCurrentUCS(OdGeMatrix3d::rotation(M_PI / 2, OdGeVector3d::kZAxis));
  run({L"3dFace", L"0,0", L"1,0", L"1,1", L"0,1", L"5,5"});
  std::vector<MadeFace> made = faces();
  ASSERT_EQ(made.size(), 1u);
  expectPoint(made[0].corners[1], {0, 1, 0}, "UCS corner in the world");
}

TEST_F(MeshDrawing, ThreeDPolyGrowsUndoesClosesAndCancels) {
  // points and closed are read when kept is true. Otherwise the id list is empty and the callback
  // does not run.
  struct Case {
    std::vector<const wchar_t*> lines;
    bool kept;
    std::vector<OdGePoint3d> points;
    bool closed;
  };
  // In the first row U takes back 2,1,0, so 3,3,3 follows 1,0,0. U cannot remove the start point,
  // as the third row shows. C ends the command without an Enter. The last two rows are cancelled:
  // a lone start point leaves nothing, whereas two points stay as a polyline. A lone point
  // finished with Enter, as in the second row, is kept.
  const std::vector<Case> cases = {
      {{L"3DPOLY", L"0,0,0", L"1,0,0", L"2,1,0", L"U", L"3,3,3", L""}, true, {{0, 0, 0}, {1, 0, 0}, {3, 3, 3}}, false},
      {{L"3DPOLY", L"", L"0,0", L""}, true, {{0, 0, 0}}, false},
      {{L"3DPOLY", L"0,0", L"U", L"U", L""}, true, {{0, 0, 0}}, false},
      {{L"3DPOLY", L"0,0", L"4,0", L"4,4", L"C"}, true, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}, true},
      {{L"3DPOLY", L"0,0"}, false, {}, false},
      {{L"3DPOLY", L"0,0", L"1,1"}, true, {{0, 0, 0}, {1, 1, 0}}, false},
  };
  for (const Case& c : cases) {
    SetUp();
    run(c.lines);
    std::vector<OdDbObjectId> ids = idsOf<OdDb3dPolyline>();
    ASSERT_EQ(ids.size(), c.kept ? 1u : 0u) << label(c.lines);
    readEach<OdDb3dPolyline>(ids, [&](const OdDb3dPolyline& polyline) {
      std::vector<OdGePoint3d> points = polylinePoints(polyline);
      ASSERT_EQ(points.size(), c.points.size()) << label(c.lines);
      for (size_t i = 0; i < points.size(); ++i)
        expectPoint(points[i], c.points[i], label(c.lines));
      EXPECT_EQ(polyline.isClosed(), c.closed) << label(c.lines);
      EXPECT_EQ(polyline.lineWeight(), OdDb::kLnWtByLayer) << label(c.lines);
    });
    TearDown();
  }
}

TEST_F(MeshDrawing, ThreeDPolyMessagesLastPointAndALockedLayer) {
  // The first Enter comes before there is a start point and gives the invalid point message. The
  // first U finds just 0,0 and reports that no segments are left. The second U removes 2,0.
  run({L"3DPOLY", L"", L"0,0", L"U", L"1,0", L"2,0", L"U", L""});
  EXPECT_TRUE(printed(L"\n点无效。"));
  EXPECT_TRUE(printed(L"\n已放弃所有线段。"));
  resbuf last{};
  qvedGetVar(L"LASTPOINT", &last);
  // LASTPOINT has to step back with the undo: 1 is the x of the point that remains, where 2 would
  // be the x of the point taken back.
  EXPECT_EQ(last.resval.rpoint[0], 1);

  OdDbDatabase* db = oddbHostApplicationServices()->workingDatabase();
  OdDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(layer, db->getCLAYER(), OdDb::kForWrite), eOk);
  layer->setIsLocked(true);
  layer->close();
  // Adding and undoing vertices must work although the current layer is locked. U removes 1,5,
  // which leaves 0,5 and 2,5, the two points counted below.
  run({L"3DPOLY", L"0,5", L"1,5", L"U", L"2,5", L""});
  std::vector<OdDbObjectId> ids = idsOf<OdDb3dPolyline>();
  ASSERT_EQ(ids.size(), 2u);
  readEach<OdDb3dPolyline>({ids[1]}, [&](const OdDb3dPolyline& polyline) {
    EXPECT_EQ(polylinePoints(polyline).size(), 2u);
  });
  ASSERT_EQ(oddbOpenObjectAs(layer, db->getCLAYER(), OdDb::kForRead), eOk);
  // The command has to leave the lock as it found it.
  EXPECT_TRUE(layer->isLocked());
  layer->close();
}

TEST_F(MeshDrawing, ThreeDMeshAsksEveryVertexInRowOrderAndPostsOnlyAWholeMesh) {
  // 1 and 257 lie just outside the allowed range and are refused, so the sizes become 2 and 3 and
  // six vertices are asked for.
  run({L"3DMesh", L"1", L"257", L"2", L"3", L"0,0", L"0,1", L"0,2", L"1,0", L"1,1", L"1,2"});
  EXPECT_TRUE(printed(L"between 2 and 256"));
  std::wstring transcript = console().transcript();
  size_t at = 0;
  for (const wchar_t* vertex : {L"(0, 0)", L"(0, 1)", L"(0, 2)", L"(1, 0)", L"(1, 1)", L"(1, 2)"}) {
    // Each search starts where the previous label was found, so a label printed just before its
    // predecessor is missed and the order is checked as well.
    size_t found = transcript.find(vertex, at);
    ASSERT_NE(found, std::wstring::npos) << std::string(vertex, vertex + wcslen(vertex));
    at = found;
  }
  std::vector<OdDbObjectId> ids = idsOf<OdDbPolygonMesh>();
  ASSERT_EQ(ids.size(), 1u);
  readEach<OdDbPolygonMesh>(ids, [&](const OdDbPolygonMesh& mesh) {
    EXPECT_EQ(mesh.mSize(), 2);
    EXPECT_EQ(mesh.nSize(), 3);
    EXPECT_FALSE(mesh.isMClosed() || mesh.isNClosed());
    std::vector<OdDbPolygonMeshVertex*> vertices = openOwned<OdDbPolygonMeshVertex>(mesh.vertexIds());
    ASSERT_EQ(vertices.size(), 6u);
    // The second index runs fastest: vertex (1, 2) is at 1 * 3 + 2 = 5, the last one typed.
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 3; ++j)
        expectPoint(vertices[i * 3 + j]->position(), OdGePoint3d(i, j, 0), "vertex");
    closeAll(vertices);
  });

  // Three of the four vertices are given before the input ends, so the count stays at the one mesh
  // from the first run.
  run({L"3DMesh", L"2", L"2", L"0,0", L"0,1", L"1,0"});
  EXPECT_EQ(idsOf<OdDbPolygonMesh>().size(), 1u);
}

TEST_F(MeshDrawing, PFaceSplitsLongFacesIntoFansAndPadsShortOnes) {
  // A negative number hides the edge that starts at that vertex. The fan turns about vertex 1, and
  // the cuts 4-1 and 5-1 are hidden in both records that share them. The 6 stays positive because
  // 6-1 is a real edge of the face.
  EXPECT_EQ(CQvPFaceCmd::fanFaces({1, 2, 3, 4, 5, 6}),
            (std::vector<std::vector<int>>{{1, 2, 3, -4}, {-1, 4, -5, 0}, {-1, 5, 6, 0}}));
  // Signs that were typed survive the split: -2 stays hidden, and -5 hides the closing edge 5-1
  // because the input said so.
  EXPECT_EQ(CQvPFaceCmd::fanFaces({1, -2, 3, 4, -5}), (std::vector<std::vector<int>>{{1, -2, 3, -4}, {-1, 4, -5, 0}}));

  // An Enter ends the vertex list, then each face, and an Enter on an empty face ends the command.
  // With six vertices 7 is out of range, while 0 is within it but names no vertex. Both are asked
  // again, so the last face holds just -6.
  run({L"PFACE", L"0,0", L"1,0", L"1,1", L"0,1", L"2,2", L"3,3", L"",  // six vertices
       L"1", L"2", L"3", L"4", L"5", L"6", L"",                         // a fan
       L"1", L"-2", L"3", L"",                                           // three numbers
       L"7", L"0", L"-6", L"", L""});
  EXPECT_TRUE(printed(L"\n需要 -6 和 6 之间的整数, 或选项关键字。\n"));
  EXPECT_TRUE(printed(L"\n顶点无效。"));
  std::vector<OdDbObjectId> ids = idsOf<OdDbPolyFaceMesh>();
  ASSERT_EQ(ids.size(), 1u);
  readEach<OdDbPolyFaceMesh>(ids, [&](const OdDbPolyFaceMesh& mesh) {
    EXPECT_EQ(mesh.numVertices(), 6);
    // vertexIds lists the vertices as well as the face records, and asking for OdDbFaceRecord
    // leaves the vertices out.
    std::vector<OdDbFaceRecord*> records = openOwned<OdDbFaceRecord>(mesh.vertexIds());
    std::vector<std::vector<int>> got;
    for (OdDbFaceRecord* record : records) {
      std::vector<int> numbers(4);
      for (int k = 0; k < 4; ++k) {
        int16_t n = 0;
        record->getVertexAt(k, n);
        numbers[k] = n;
      }
      got.push_back(numbers);
    }
    closeAll(records);
    EXPECT_EQ(got, (std::vector<std::vector<int>>{
                       {1, 2, 3, -4}, {-1, 4, -5, 0}, {-1, 5, 6, 0}, {1, -2, 3, 0}, {-6, 0, 0, 0}}));
  });
}

TEST_F(MeshDrawing, PFaceLayerAndColourApplyToLaterFacesAndCancelDropsTheMesh) {
  OdDbDatabase* db = oddbHostApplicationServices()->workingDatabase();
  OdDbLayerTable* table = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(table, db->getLayerTableId(), OdDb::kForWrite), eOk);
  auto* walls = new OdDbLayerTableRecord;
  walls->setName(L"Walls");
  table->add(walls);
  walls->close();
  table->close();

  // Two bad layer names are refused in turn before walls is accepted, which matches Walls
  // regardless of case. Layer and colour are set after the first face is finished, so that face
  // stays on layer 0.
  run({L"PFACE", L"0,0", L"1,0", L"1,1", L"", L"1", L"2", L"3", L"",  // a face on the current layer
       L"L", L"nope", L"wa|lls", L"walls", L"Colour", L"1", L"1", L"3", L"2", L"", L""});
  EXPECT_TRUE(printed(L"\n找不到图层“nope”。\n"));
  EXPECT_TRUE(printed(L"\n图层名无效。\n"));
  std::vector<OdDbObjectId> ids = idsOf<OdDbPolyFaceMesh>();
  ASSERT_EQ(ids.size(), 1u);
  readEach<OdDbPolyFaceMesh>(ids, [&](const OdDbPolyFaceMesh& mesh) {
    std::vector<OdDbFaceRecord*> records = openOwned<OdDbFaceRecord>(mesh.vertexIds());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->layer().str(), L"0");
    EXPECT_EQ(records[1]->layer().str(), L"Walls");
    EXPECT_EQ(records[1]->colorIndex(), 1);
    closeAll(records);
  });

  // Neither a cancel in the middle of a face nor an Enter at the first vertex prompt may post a
  // mesh, so the count stays at one.
  run({L"PFACE", L"0,0", L"1,0", L"", L"1", L"2"});
  run({L"PFACE", L""});
  EXPECT_EQ(idsOf<OdDbPolyFaceMesh>().size(), 1u);
  // A single vertex with no faces is still posted when both lists are ended by Enter.
  run({L"PFACE", L"0,0", L"", L""});
  EXPECT_EQ(idsOf<OdDbPolyFaceMesh>().size(), 2u);
}

// The ring is two half circles, each with bulge 1, drawn along the middle of the band. From
// diameters 0.5 and 1, the vertices lie (0.5 + 1) / 4 = 0.375 from the centre and the width is (1
// - 0.5) / 2 = 0.25.
TEST_F(MeshDrawing, DonutRingsHaveTheirWidthsBulgesAndPolylineKind) {
  struct Case {
    std::vector<const wchar_t*> lines;
    short plineType;
    double offset, width, inside, outside;
  };
  // Enter at both diameters takes 0.5 and 1. Diameters typed in the wrong order, 2 then 1, are
  // swapped, also in the stored values. PLINETYPE 0 gives the older polyline with separate vertex
  // objects.
  const std::vector<Case> cases = {
      {{L"DONUT", L"0.5", L"1", L"2,3", L""}, 2, 0.375, 0.25, 0.5, 1},
      {{L"DONUT", L"", L"", L"2,3", L""}, 2, 0.375, 0.25, 0.5, 1},
      {{L"DONUT", L"0", L"1", L"2,3", L""}, 1, 0.25, 0.5, 0, 1},
      {{L"DONUT", L"2", L"1", L"2,3", L""}, 2, 0.75, 0.5, 1, 2},
      {{L"DONUT", L"0.5", L"1", L"2,3", L""}, 0, 0.375, 0.25, 0.5, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    setShortVar(L"PLINETYPE", c.plineType);
    resbuf thickness{};
    thickness.restype = RTREAL;
    // A thickness other than zero shows that the ring takes it from the variable, as height starts
    // at 0 below.
    thickness.resval.rreal = 5;
    qvedSetVar(L"THICKNESS", &thickness);
    run(c.lines);
    std::vector<OdGePoint3d> vertices;
    std::vector<double> bulges, widths;
    double height = 0;
    bool closed = false;
    if (c.plineType != 0) {
      ASSERT_EQ(idsOf<OdDb2dPolyline>().size(), 0u);
      readEach<OdDbPolyline>(idsOf<OdDbPolyline>(), [&](const OdDbPolyline& ring) {
        for (unsigned i = 0; i < ring.numVerts(); ++i) {
          OdGePoint3d p;
          double bulge = 0, start = 0, end = 0;
          ring.getPointAt(i, p);
          ring.getBulgeAt(i, bulge);
          ring.getWidthsAt(i, start, end);
          vertices.push_back(p);
          bulges.push_back(bulge);
          widths.push_back(start);
          widths.push_back(end);
        }
        height = ring.thickness();
        closed = ring.isClosed();
      });
    } else {
      ASSERT_EQ(idsOf<OdDbPolyline>().size(), 0u);
      readEach<OdDb2dPolyline>(idsOf<OdDb2dPolyline>(), [&](const OdDb2dPolyline& ring) {
        std::vector<OdDb2dVertex*> owned = openOwned<OdDb2dVertex>(ring.vertexIds());
        for (OdDb2dVertex* vertex : owned) {
          vertices.push_back(vertex->position());
          bulges.push_back(vertex->bulge());
          widths.push_back(vertex->startWidth());
        }
        closeAll(owned);
        widths.push_back(ring.defaultStartWidth());
        widths.push_back(ring.defaultEndWidth());
        height = ring.thickness();
        closed = ring.isClosed();
      });
    }
    // Vertices of every ring found are gathered in one list, so two of them also proves that
    // exactly one ring was drawn.
    ASSERT_EQ(vertices.size(), 2u) << label(c.lines);
    expectPoint(vertices[0], {2 - c.offset, 3, 0}, label(c.lines));
    expectPoint(vertices[1], {2 + c.offset, 3, 0}, label(c.lines));
    for (double bulge : bulges)
      EXPECT_NEAR(bulge, 1, 1e-12) << label(c.lines);
    for (double width : widths)
      EXPECT_DOUBLE_EQ(width, c.width) << label(c.lines);
    EXPECT_TRUE(closed) << label(c.lines);
    EXPECT_EQ(height, 5) << label(c.lines);
    resbuf value{};
    qvedGetVar(L"DONUTID", &value);
    EXPECT_EQ(value.resval.rreal, c.inside) << label(c.lines);
    qvedGetVar(L"DONUTOD", &value);
    EXPECT_EQ(value.resval.rreal, c.outside) << label(c.lines);
    TearDown();
  }
}

}  // namespace
