/*
 * Asks for one of seven mesh primitives and runs the matching input. execute reads the stored
 * level and last choice, prompts, passes the answer to runMeshPrimitive and writes both values
 * back at the end. runMeshPrimitive finds the answer in kPrimitives, and runPrimitive starts the
 * jig or command for it. Without a variable store the two members alone carry the values.
 */
#include "meshes/mesh/MeshCmd.h"

#include <cmath>
#include <string>

#include "core/MeshLevel.h"
#include "core/RememberedKeys.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "meshes/mesh/MeshPrimitiveJigs.h"
#include "meshes/mesh/MeshPyramidJig.h"
#include "primitives/box/BoxCmd.h"
#include "primitives/cone/ConeCmd.h"
#include "sharedkit/GlobalVarManager.h"

RXCOMMAND_DEFINE_DESC(CQvMeshCmd)

namespace {

enum Primitive { kBox, kCone, kCylinder, kPyramid, kSphere, kWedge, kTorus };

struct PrimitiveName {
  Primitive primitive;
  const wchar_t* keyword;
  unsigned id;
  const wchar_t* localName;
};

// Keywords are spelled as in the list given to qvedInitGet, because runMeshPrimitive compares the
// answer with them whole.
const PrimitiveName kPrimitives[] = {
    {kBox, L"Box", 3523, L"长方体"},
    {kCone, L"Cone", 3524, L"圆锥体"},
    {kCylinder, L"CYlinder", 3525, L"圆柱体"},
    {kPyramid, L"Pyramid", 3526, L"棱锥体"},
    {kSphere, L"Sphere", 3527, L"球体"},
    {kWedge, L"Wedge", 3528, L"楔体"},
    {kTorus, L"Torus", 3529, L"圆环体"},
};

int runPrimitive(Primitive primitive) {
  switch (primitive) {
    case kBox:
      return runBoxJigs(true);
    case kCone:
    case kCylinder: {
      CTvConeCmdImpl cone;
      cone.setCylinder(primitive == kCylinder ? 1 : 0);
      cone.setMesh();
      return cone.run();
    }
    case kPyramid: {
      CQvMeshPyramidJig jig;
      return jig.run();
    }
    case kSphere: {
      CTvMeshSphereJig jig;
      jig.smoothLevel = storedMeshSmoothLevel();
      // The jig owns this mesh: posting takes it away, and the jig's destructor drops one that was
      // not posted.
      jig.mesh = new OdDbSubDMesh;
      if (!jig.mesh)
        return RTERROR;
      return runSphereJig(jig);
    }
    case kWedge: {
      CTvMeshWedgeJig jig;
      // No mesh is made here, since the wedge jig makes its own in createEntity.
      jig.ucsAligned = true;
      return runWedgeJig(jig);
    }
    case kTorus: {
      CTvMeshTorusJig jig;
      jig.smoothLevel = storedMeshSmoothLevel();
      runTorusJig(jig);
      return RTNORM;
    }
  }
  return RTNORM;
}

}  // namespace

CQvMeshCmd::CQvMeshCmd() : lastPrimitive(loadResString(3523, L"长方体").text()) {}

int CQvMeshCmd::runMeshPrimitive(const OdString& text) {
  for (const PrimitiveName& name : kPrimitives) {
    // Both spellings must match: a typed answer can be the keyword, while pressing Enter passes
    // lastPrimitive, which holds the local name.
    if (text.compare(name.keyword) != 0 && text.compare(loadResString(name.id, name.localName).text()) != 0)
      continue;
    // Set before the input runs, so even a cancelled primitive becomes the next default.
    lastPrimitive = loadResString(name.id, name.localName).text();
    return runPrimitive(name.primitive);
  }
  return RTNORM;
}

int CQvMeshCmd::execute() {
  QvGlobalVarManager* store = QvGlobalVarManager::instance();
  if (store) {
    store->get(g_KeyMeshSmoothApp, smoothLevel);
    store->get(g_KeyMeshGridApp, lastPrimitive);
  }
  // Kept without its fraction, so a stored 2.7 returns as 2 when the run is cancelled.
  const double startLevel = std::trunc(smoothLevel);
  qvutPrintf(L"%ls", fillText(loadResString(3520, L"\n当前平滑度设置为: %d\n").text(),
                              {std::to_wstring(meshSmoothLevel(smoothLevel))})
                         .c_str());

  const std::wstring prompt =
      fillText(loadResString(3521, L"\n输入选项 [长方体(B)/圆锥体(C)/圆柱体(CY)/棱锥体(P)/球体(S)/楔体(W)/圆环体(T)/设置(SE)] <%s>:")
                   .text(),
               {lastPrimitive.c_str()});
  qvedInitGet(0, loadKwResString(30014, L"Box Cone CYlinder Pyramid Sphere Wedge Torus SEttings _Box Cone CYlinder "
                                        L"Pyramid Sphere Wedge Torus SEttings")
                     .text());
  wchar_t answer[256] = L"";
  int result = qvedGetKword(prompt.c_str(), answer, 256);
  if (result == RTNONE)
    result = runMeshPrimitive(lastPrimitive);
  else if (result == RTNORM)
    result = runMeshPrimitive(answer);
  // A cancelled run keeps the level it started with.
  if (result == RTCAN)
    smoothLevel = startLevel;
  else if (store)
    store->get(g_KeyMeshSmoothApp, smoothLevel);

  if (store) {
    // An empty name or a level that is not a number is left out, so it can't replace a usable
    // stored value.
    if (!lastPrimitive.isEmpty()) {
      store->reg(1, g_KeyMeshGridApp);
      store->set(g_KeyMeshGridApp, lastPrimitive);
    }
    if (!std::isnan(smoothLevel)) {
      store->reg(1, g_KeyMeshSmoothApp);
      store->set(g_KeyMeshSmoothApp, smoothLevel);
    }
  }
  return result;
}
