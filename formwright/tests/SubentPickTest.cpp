// Faces and edges of solids as the commands meet them: the drawing's
// listing names them by number, and the maker's selection set keeps or
// drops the ones picked.
#include "CommandFixture.h"
#include "sharedkit/SelectSet.h"

namespace {

class SubentPicks : public CommandFixture {
protected:
  static OdDbObjectId addBox() {
    auto* box = new OdDb3dSolid;
    EXPECT_EQ(box->createBox(2, 3, 4), eOk);
    return addToModelSpace(box);
  }
  static std::wstring handle(const OdDbObjectId& id) {
    std::wstring pick = pickAt(id, L"0,0,0");
    return pick.substr(0, pick.find(L'@'));
  }
};

TEST_F(SubentPicks, DblistListsFacesAndEdgesByNumber) {
  addBox();
  run({L"DBLIST"});
  EXPECT_TRUE(printed(L"face 6  plane  area"));
  EXPECT_TRUE(printed(L"edge 12  line"));
  EXPECT_FALSE(printed(L"face 7"));
  EXPECT_FALSE(printed(L"edge 13"));
}

TEST_F(SubentPicks, TheSelectSetKeepsPickedFacesAndEdgesOnlyWhenAsked) {
  const OdDbObjectId box = addBox();
  const std::wstring h = handle(box);
  for (bool subentity : {true, false}) {
    SCOPED_TRACE(subentity ? "sub-entities kept" : "whole entities");
    for (const std::wstring& input : std::vector<std::wstring>{h + L"/F2", h + L"/E5@1,0,0", h, L""})
      console().pushInput(input);
    RxSelectSet set;
    set.setSubentity(subentity);
    ASSERT_EQ(set.userSelect(), RTNORM);
    OdDbFullSubentPathArray faces, edges;
    const bool hasFaces = set.getEntitySubPaths(0, OdDb::kFaceSubentType, faces);
    set.getEntitySubPaths(0, OdDb::kEdgeSubentType, edges);
    if (subentity) {
      // The whole pick after the sub-entity picks is an entry of its own.
      EXPECT_EQ(set.length(), 2);
      ASSERT_TRUE(hasFaces);
      EXPECT_EQ(faces[0], OdDbFullSubentPath(box, OdDbSubentId(OdDb::kFaceSubentType, 2)));
      ASSERT_EQ(edges.size(), 1u);
      EXPECT_EQ(edges[0].subentId().index(), 5);
    } else {
      EXPECT_EQ(set.length(), 1);
      EXPECT_FALSE(hasFaces);
      EXPECT_TRUE(edges.isEmpty());
    }
  }
}

}  // namespace
