// Every allocation of the drawing library failing in turn, in commands that
// drag previews, post solids, surfaces and meshes, and edit solids: each run
// ends without an exception leaving the command, the drawing is either as
// it was or holds the command's whole result, and nothing the command
// opened is left open.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "AllocationFaults.h"
#include "CommandFixture.h"
#include "oda/DbCircle.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"
#include "oda/RxClass.h"

namespace {

// One command to walk through. The script comes from a function because picks contain the handles
// of entities that are added anew for each run, so lines from an earlier run would not fit the
// next one.
struct Walked {
  const char* label;
  // Adds what the command works on and answers the script.
  std::function<std::vector<std::wstring>()> prepare;
};

class AllocationWalk : public CommandFixture {
protected:
  // A closed square polyline of side 4 at the corner, at height z.
  static OdDbObjectId addSquare(double x, double y, double z) {
    auto* square = new OdDbPolyline;
    const double corners[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    for (unsigned i = 0; i < 4; ++i)
      square->addVertexAt(i, OdGePoint2d(x + corners[i][0], y + corners[i][1]));
    square->setElevation(z);
    square->setClosed(true);
    return addToModelSpace(square);
  }
  // A cube of side 4 centred on the point.
  static OdDbObjectId addBox(const OdGeVector3d& at) {
    auto* box = new OdDb3dSolid;
    box->createBox(4, 4, 4);
    box->transformBy(OdGeMatrix3d::translation(at));
    return addToModelSpace(box);
  }
  static OdDbObjectId addLine(const OdGePoint3d& from, const OdGePoint3d& to) {
    auto* line = new OdDbLine;
    line->setStartPoint(from);
    line->setEndPoint(to);
    return addToModelSpace(line);
  }

  // Each live entity of model space as its class, its handle and, for a
  // solid, its volume; sorted. Every one must open for write: nothing a
  // failed command opened is left open.
  static std::vector<std::wstring> drawing() {
    std::vector<std::wstring> found;
    for (const OdDbObjectId& id : idsOf<OdDbEntity>()) {
      OdDbEntity* entity = nullptr;
      EXPECT_EQ(oddbOpenObjectAs(entity, id, OdDb::kForWrite), eOk) << "left open";
      if (!entity)
        continue;
      wchar_t handle[32];
      id.getHandle().getIntoAsciiBuffer(handle, 32);
      // The handle is part of the item, so an entity that was erased and replaced by an equal one
      // still counts as a change.
      std::wstring item = entity->isA()->name().str() + L" #" + handle;
      if (auto* solid = odrxCast<OdDb3dSolid>(entity)) {
        double volume = 0, moments[3], products[3], principal[3], radii[3];
        OdGePoint3d centroid;
        OdGeVector3d axes[3];
        OdGeExtents3d extents;
        solid->getMassProp(volume, centroid, moments, products, principal, axes, radii, extents);
        // Rounded to whole millionths, so tiny numeric differences between runs do not look like a
        // different solid. A cube of side 4 gives 64000000.
        item += L" " + std::to_wstring(std::llround(volume * 1e6));
      }
      entity->close();
      found.push_back(item);
    }
    std::sort(found.begin(), found.end());
    return found;
  }
  // The same without the handles: what a run of the command makes.
  static std::vector<std::wstring> shape(std::vector<std::wstring> items) {
    for (std::wstring& item : items) {
      // Cuts from the " #" up to the next space. A solid's "name #2A 64000000" becomes "name
      // 64000000"; an item without a volume has no further space and is cut to its end.
      const size_t hash = item.find(L" #");
      const size_t end = item.find(L' ', hash + 2);
      item.erase(hash, end == std::wstring::npos ? std::wstring::npos : end - hash);
    }
    // The old order depended on the handles. Items "#2A 9" and "#2B 5" of one class have to swap
    // once the handles are gone, or equal drawings would compare as different.
    std::sort(items.begin(), items.end());
    return items;
  }
  static void runScript(const std::vector<std::wstring>& script) {
    for (const std::wstring& line : script)
      console().pushInput(line);
    QvHost::instance().runScript();
    // A command that ended early may leave lines unread; they must not become input for the next
    // run.
    console().clearInputs();
  }
};

TEST_F(AllocationWalk, EachFailedAllocationEndsTheCommandWithTheDrawingAsItWas) {
  // Wraps fixed lines for the commands that need nothing in the drawing beforehand.
  auto script = [](std::vector<std::wstring> lines) { return [lines] { return lines; }; };
  const std::vector<Walked> commands = {
      {"BOX", script({L"BOX", L"0,0,0", L"C", L"5"})},
      {"WEDGE", script({L"WEDGE", L"0,0,0", L"6,4,5"})},
      {"CYLINDER", script({L"CYLINDER", L"0,0,0", L"2", L"5"})},
      {"CONE", script({L"CONE", L"0,0,0", L"3", L"T", L"1", L"6"})},
      {"SPHERE", script({L"SPHERE", L"0,0,0", L"3"})},
      {"DOME", script({L"DOME", L"0,0,0", L"3"})},
      {"TORUS", script({L"TORUS", L"0,0,0", L"3", L"0.5"})},
      {"PYRAMID", script({L"PYRAMID", L"S", L"6", L"0,0,0", L"3", L"4"})},
      {"HELIX", script({L"HELIX", L"0,0,0", L"2", L"", L"5"})},
      {"POLYSOLID", script({L"POLYSOLID", L"0,0", L"10,0", L"A", L"10,10", L""})},
      {"MESH", script({L"MESH", L"B", L"0,0,0", L"6,4,3"})},
      {"EXTRUDE",
       [] {
         auto* circle = new OdDbCircle;
         circle->setRadius(2);
         return std::vector<std::wstring>{L"EXTRUDE", pickAt(addToModelSpace(circle), L"2,0,0"), L"", L"5"};
       }},
      {"REVOLVE",
       [] {
         addSquare(1, 0, 0);
         // The window holds the whole square, which spans x 1 to 5 and y 0 to 4. The axis along x
         // = 0 stays clear of it.
         return std::vector<std::wstring>{L"REVOLVE", L"W", L"0.5,-1", L"6,5", L"", L"0,0", L"0,10", L""};
       }},
      {"LOFT",
       [] {
         addSquare(0, 0, 0);
         addSquare(0, 0, 5);
         return std::vector<std::wstring>{L"LOFT", L"W", L"-1,-1", L"5,5", L"", L""};
       }},
      {"REVSURF",
       [] {
         const OdDbObjectId profile = addLine({5, 0, 0}, {5, 0, 6});
         const OdDbObjectId axis = addLine({0, 0, 0}, {0, 0, 10});
         return std::vector<std::wstring>{L"REVSURF", pickAt(profile, L"5,0,3"), pickAt(axis, L"0,0,1"), L"", L""};
       }},
      {"FILLETEDGE",
       [] {
         const OdDbObjectId box = addBox(OdGeVector3d(2, 2, 2));
         // The box spans 0 to 4 in each direction, so the point lies in the middle of the top edge
         // at y = 0.
         std::wstring pick = pickAt(box, L"2,0,4");
         pick.insert(pick.find(L'@'), L"/E10");
         return std::vector<std::wstring>{L"FILLETEDGE", L"Radius", L"0.5", pick, L"", L""};
       }},
      {"CHAMFEREDGE",
       [] {
         const OdDbObjectId box = addBox(OdGeVector3d(2, 2, 2));
         std::wstring pick = pickAt(box, L"2,0,4");
         pick.insert(pick.find(L'@'), L"/E10");
         return std::vector<std::wstring>{L"CHAMFEREDGE", L"Distance", L"0.5", L"0.3", pick, L"", L""};
       }},
      {"CONVTOMESH",
       [] {
         const OdDbObjectId box = addBox(OdGeVector3d(2, 2, 2));
         return std::vector<std::wstring>{L"CONVTOMESH", pickAt(box, L"2,0,2"), L""};
       }},
      {"UNION",
       [] {
         addBox(OdGeVector3d(2, 2, 2));
         addBox(OdGeVector3d(4, 4, 2));
         return std::vector<std::wstring>{L"UNION", L"W", L"-1,-1", L"7,7", L""};
       }},
      {"SUBTRACT",
       [] {
         const OdDbObjectId from = addBox(OdGeVector3d(2, 2, 2));
         const OdDbObjectId tool = addBox(OdGeVector3d(4, 4, 2));
         // The boxes overlap from 2 to 4 in x and y, so each pick point is on an outer face that
         // belongs to one box alone: x = 0 for the first, x = 6 for the second.
         return std::vector<std::wstring>{L"SUBTRACT", pickAt(from, L"0,2,2"), L"", pickAt(tool, L"6,4,2"), L""};
       }},
  };
  for (const Walked& command : commands) {
    SCOPED_TRACE(command.label);
    std::vector<std::wstring> lines = command.prepare();
    const std::vector<std::wstring> before = drawing();
    // Reset after the operands are made and the drawing is read, so that the count covers the
    // command alone. For the same reason it is read before drawing() is called again.
    resetAllocationCount();
    runScript(lines);
    const long allocations = allocationsMade();
    const std::vector<std::wstring> completed = shape(drawing());
    // If the complete run changed nothing, "as it was" and "whole result" would be the same and
    // the loop below would prove nothing.
    ASSERT_NE(completed, shape(before)) << "the command made nothing";
    clearDrawing();
    // With 3 allocations counted, the runs let 0, 1 and 2 succeed and so fail the first, second
    // and third in turn.
    for (long failing = 0; failing < allocations; ++failing) {
      SCOPED_TRACE(failing);
      lines = command.prepare();
      const std::vector<std::wstring> start = drawing();
      // Armed only once the operands exist and the starting drawing is recorded, so the refusal
      // falls in the command and not in the preparation.
      refuseAllocationAfter(failing);
      EXPECT_NO_THROW(runScript(lines));
      // A run that makes fewer allocations than planned leaves the refusal armed; it would then
      // strike in drawing() or in the next preparation.
      refuseAllocationAfter(-1);
      const std::vector<std::wstring> after = drawing();
      // Compared with handles first, to notice any replaced entity. The result of the complete run
      // had other handles, so that comparison goes by shape.
      if (after != start) {
        EXPECT_EQ(shape(after), completed) << "the whole result or nothing";
      }
      clearDrawing();
    }
  }
  // The host still draws.
  runScript({L"BOX", L"0,0,0", L"C", L"5"});
  // The drawing was cleared at the end of the last run, so the one solid is this box.
  EXPECT_EQ(solids().size(), 1u);
}

}  // namespace
