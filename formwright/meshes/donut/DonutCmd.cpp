/*
 * Asks for two diameters and draws a ring at each centre the user picks. execute settles the
 * diameters and keeps them in DONUTID and DONUTOD; dragDonuts loops over the jig, which moves a
 * preview of two circles with the cursor; makeDonut turns each centre into a closed polyline of
 * two arcs and posts it. The jig carries the shared state: the centre, the elevation along the UCS
 * normal and where the preview now stands.
 */
#include "meshes/donut/DonutCmd.h"

#include <cmath>

#include "core/PakEntity.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/DocManager.h"
#include "host/EdInput.h"
#include "host/Ucs.h"
#include "oda/Db2dPolyline.h"
#include "oda/DbCircle.h"
#include "oda/DbDatabase.h"
#include "oda/DbPolyline.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CQvDonutCmd)

namespace {

double readDouble(const wchar_t* name) {
  double value = 0;
  tvutads::getVar(name, value);
  return value;
}

// A diameter, Enter taking the variable's value, which then holds the
// answer. RTNORM, or what ended the input.
int askDiameter(const wchar_t* variable, unsigned id, const wchar_t* text, int initGet, double& value) {
  const double current = readDouble(variable);
  wchar_t shown[256] = {};
  tvutads::FormatReal(current, shown, 256);
  const std::wstring prompt = fillText(loadResString(id, text).text(), {shown});
  qvedInitGet(initGet, nullptr);
  double typed = 0;
  int status = qvedGetDist(nullptr, prompt.c_str(), &typed);
  if (status != RTNORM && status != RTNONE)
    return status;
  value = status == RTNONE ? current : typed;
  // Stored at once, so a new inside diameter stays set even when the outside prompt is cancelled.
  tvutads::setVar(variable, value);
  return RTNORM;
}

OdGeVector3d ucsNormal() {
  return ucsXDir().crossProduct(ucsYDir());
}

OdGePoint2d inPlane(const OdGePoint3d& ucs, const OdGeVector3d& normal) {
  qv_point from = {ucs.x, ucs.y, ucs.z}, to, n = {normal.x, normal.y, normal.z};
  // The z of the result is dropped; the height travels separately, as the jig's elevation.
  qvdbUcs2Ecs(from, to, n, false);
  return {to[0], to[1]};
}

}  // namespace

QvEdJig::DragStatus CQvDonutJig::sampler() {
  setUserInputControls(4226);
  return acquirePoint(centre);
}

bool CQvDonutJig::update() {
  OdGeMatrix3d ucs;
  qvedGetCurrentUCS(ucs);
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  ucs.getCoordSystem(origin, x, y, z);
  OdGeMatrix3d moved;
  moved.setCoordSystem(centre, x.normal(), y.normal(), z.normal());
  // The preview already stands at the last placement, so only the difference is applied: from (5,
  // 0, 0) to (8, 0, 0) with the same axes it moves by 3 in x.
  preview->transformBy(moved * placement.inverse());
  placement = moved;
  return true;
}

OdDbEntity* CQvDonutJig::entity() const {
  return preview;
}

int CQvDonutCmd::execute() {
  double inside = 0, outside = 0;
  int status = askDiameter(L"DONUTID", 2100, L"\n指定圆环的内径 <%s>: ", 4, inside);
  if (status != RTNORM)
    return status;
  status = askDiameter(L"DONUTOD", 2101, L"\n指定圆环的外径 <%s>: ", 6, outside);
  if (status != RTNORM)
    return status;
  // Diameters given the other way round are swapped, 30 and 10 becoming 10 and 30, in the
  // variables as well. makeDonut relies on this for a width that is not negative.
  if (inside > outside) {
    std::swap(inside, outside);
    tvutads::setVar(L"DONUTID", inside);
    tvutads::setVar(L"DONUTOD", outside);
  }
  CQvDonutJig jig;
  // The status that ended the loop comes back: zero counts as a normal end, any other value as
  // cancelled.
  return dragDonuts(jig, outside, inside) != 0 ? RTCAN : RTNORM;
}

int CQvDonutCmd::dragDonuts(CQvDonutJig& jig, double outside, double inside) {
  const double thickness = readDouble(L"THICKNESS");
  OdDbCircle outer, inner;
  outer.setRadius(outside * 0.5);
  inner.setRadius(inside * 0.5);
  outer.setThickness(thickness);
  inner.setThickness(thickness);
  PakEntity preview;
  if (!preview.setEntities(OdArray<OdDbEntity*>{&outer, &inner}))
    return QvEdJig::kOther;
  jig.preview = &preview;
  const std::wstring prompt = loadResString(2102, L"\n指定圆环的中心点或 <退出>: ").text();
  QvEdJig::DragStatus status;
  for (;;) {
    jig.setDispPrompt(prompt.c_str());
    status = jig.drag();
    if (status != QvEdJig::kNormal)
      break;
    // The elevation is the centre's distance from the world origin along the UCS normal: in a UCS
    // parallel to the world, (3, 4, 7) gives 7. makeDonut reads it, so it is set first.
    jig.elevation = ucsNormal().dotProduct(jig.centre.asVector());
    qv_point world = {jig.centre.x, jig.centre.y, jig.centre.z}, ucs;
    qvdbWcs2Ucs(world, ucs, false);
    makeDonut(jig, OdGePoint3d(ucs[0], ucs[1], ucs[2]), outside, inside);
  }
  // The jig outlives this function, the preview does not.
  jig.preview = nullptr;
  return status;
}

int CQvDonutCmd::makeDonut(const CQvDonutJig& jig, const OdGePoint3d& centre, double outside, double inside) {
  QvApDocument* document = qvDocManagerPtr()->curDocument();
  OdDbDatabase* database = document ? document->database() : nullptr;
  if (!database)
    return RTERROR;
  const OdGeVector3d normal = ucsNormal();
  // A bulge is the tangent of a quarter of the arc's angle: 180 / 4 = 45 degrees gives 1, a half
  // circle.
  const double bulge = std::tan(M_PI / 4);
  const double width = (outside - inside) * 0.5;
  // The polyline runs along the middle of the band. Diameters 10 and 20 give width 5 and radius
  // 7.5, so the band covers 5 to 10 from the centre; 0 and 10 give width 5 and radius 2.5, a
  // filled disc.
  const double radius = (inside + width) * 0.5;
  const OdGePoint2d left = inPlane(OdGePoint3d(centre.x - radius, centre.y, centre.z), normal);
  const OdGePoint2d right = inPlane(OdGePoint3d(centre.x + radius, centre.y, centre.z), normal);
  short plineType = 0;
  tvutads::getVar(L"PLINETYPE", plineType);
  const double thickness = readDouble(L"THICKNESS");

  OdDbEntity* ring = nullptr;
  if (plineType != 0) {
    auto* polyline = new OdDbPolyline;
    polyline->addVertexAt(0, left, bulge, width, width);
    polyline->addVertexAt(1, right, bulge, width, width);
    polyline->setNormal(normal);
    polyline->setConstantWidth(width);
    // Closing adds the second arc, from right back to left.
    polyline->setClosed(true);
    polyline->setElevation(jig.elevation);
    polyline->setThickness(thickness);
    ring = polyline;
  } else {
    auto* polyline = new OdDb2dPolyline;
    polyline->setNormal(normal);
    for (const OdGePoint2d& corner : {left, right}) {
      auto* vertex = new OdDb2dVertex;
      vertex->setPosition(OdGePoint3d(corner.x, corner.y, jig.elevation));
      vertex->setBulge(bulge);
      vertex->setStartWidth(width);
      vertex->setEndWidth(width);
      OdDbObjectId id;
      polyline->appendVertex(id, vertex);
    }
    polyline->makeClosed();
    polyline->setDefaultStartWidth(width);
    polyline->setDefaultEndWidth(width);
    polyline->setElevation(jig.elevation);
    polyline->setThickness(thickness);
    ring = polyline;
  }
  ring->setDatabaseDefaults(database);
  // Comes after setDatabaseDefaults, so that the current layer has the last word.
  ring->setLayer(database->getCLAYER());
  return tvutads::postToDb(ring, nullptr, nullptr, true).isNull() ? RTERROR : RTNORM;
}
