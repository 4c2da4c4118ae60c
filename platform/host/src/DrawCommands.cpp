/*
 * Builds lines, circles, arcs and polylines from answers at the command line and adds them to the
 * drawing. askPoint turns each answer into a world point, the draw function makes an entity in
 * memory, and post hands it to the current space of the working database. Lines are posted one at
 * a time as they are entered. The polyline instead stays in PlineDrawing, in coordinates of its
 * own plane, until input ends, and is then posted or deleted.
 */
#include <cmath>
#include <cwchar>
#include <vector>

#include "HostCommands.h"
#include "Prompting.h"
#include "host/EdInput.h"
#include "host/Ucs.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbDatabase.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"
#include "oda/GeCircArc3d.h"

namespace qvhost {

// Takes over the entity: it ends up either owned by the database and closed, or deleted. The
// caller must not use the pointer afterwards; a null id tells that nothing was added.
OdDbObjectId post(OdDbEntity* entity) {
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  OdDbBlockTableRecord* space = nullptr;
  if (!database || oddbOpenObjectAs(space, database->currentSpaceId(), OdDb::kForWrite) != eOk) {
    delete entity;
    return OdDbObjectId();
  }
  // After a null id the entity still belongs to this function and has to be deleted. Once appended
  // it belongs to the database and may only be closed.
  OdDbObjectId id = space->appendOdDbEntity(entity);
  if (id.isNull())
    delete entity;
  else
    entity->close();
  space->close();
  return id;
}

namespace {

// A world point from the command line, with the base as rubber band.
bool askPoint(const wchar_t* prompt, const OdGePoint3d* base, OdGePoint3d& point) {
  // The prompt works in UCS coordinates while the callers hold world points, so the base is
  // converted on the way in and the answer on the way out.
  qv_point from = {0, 0, 0}, answer;
  if (base) {
    OdGePoint3d ucs = wcsToUcs(*base);
    from[0] = ucs.x;
    from[1] = ucs.y;
    from[2] = ucs.z;
  }
  if (qvedGetPoint(base ? from : nullptr, prompt, answer) != RTNORM)
    return false;
  point = ucsToWcs(OdGePoint3d(answer[0], answer[1], answer[2]));
  return true;
}

OdGeVector3d ucsZ() {
  return ucsXDir().crossProduct(ucsYDir()).normal();
}

}  // namespace

void drawLines() {
  OdGePoint3d from, to;
  if (!askPoint(L"\nSpecify first point: ", nullptr, from))
    return;
  // An answer that isn't a point ends the command, and the lines already posted stay in the
  // drawing.
  while (askPoint(L"\nSpecify next point: ", &from, to)) {
    auto* line = new OdDbLine;
    line->setStartPoint(from);
    line->setEndPoint(to);
    line->setNormal(ucsZ());
    post(line);
    from = to;
  }
}

void drawCircle() {
  OdGePoint3d centre;
  if (!askPoint(L"\nSpecify center point: ", nullptr, centre))
    return;
  // The distance prompt takes its base in the UCS; the circle itself keeps the world centre.
  OdGePoint3d ucsCentre = wcsToUcs(centre);
  qv_point base = {ucsCentre.x, ucsCentre.y, ucsCentre.z};
  double radius = 0;
  qvedInitGet(7, nullptr);
  if (qvedGetDist(base, L"\nSpecify radius: ", &radius) != RTNORM)
    return;
  auto* circle = new OdDbCircle;
  circle->setCenter(centre);
  circle->setRadius(radius);
  circle->setNormal(ucsZ());
  post(circle);
}

void drawArc() {
  OdGePoint3d start, second, end;
  if (!askPoint(L"\nSpecify start point: ", nullptr, start) || !askPoint(L"\nSpecify second point: ", &start, second) ||
      !askPoint(L"\nSpecify end point: ", &second, end))
    return;
  OdGeCircArc3d circle;
  bool made = false;
  circle.set(start, second, end, made);
  // Without a circle through the points there is no centre or normal to work with, so this test
  // has to come before either is read.
  if (!made) {
    qvedPrompt(L"\nThe points lie on one line.");
    return;
  }
  // Counter-clockwise about the normal from start through second to end.
  OdGeVector3d normal = circle.normal().dotProduct(ucsZ()) < 0 ? -circle.normal() : circle.normal();
  // Two axes in the arc's plane, right-handed with the normal, so that angles grow
  // counter-clockwise about it.
  OdGeVector3d x = normal.perpVector(), y = normal.crossProduct(x);
  // Angle of a point about the centre, moved from atan2's range into 0 to 2 pi: -90 degrees
  // becomes 270.
  auto angleOf = [&](const OdGePoint3d& p) {
    OdGeVector3d d = p - circle.center();
    double a = std::atan2(d.dotProduct(y), d.dotProduct(x));
    return a < 0 ? a + 2 * M_PI : a;
  };
  double a0 = angleOf(start), a1 = angleOf(second), a2 = angleOf(end);
  // Counter-clockwise turn from one angle to another, across zero if need be: from 350 to 10
  // degrees it is 10 - 350 + 360 = 20.
  auto sweep = [](double from, double to) { return to >= from ? to - from : to - from + 2 * M_PI; };
  // If the second point comes after the end point, the arc has to run the other way, which means
  // swapping its ends. With start 0, second 270 and end 180 degrees, 270 > 180, so the arc goes
  // from 180 through 270 to 0.
  if (sweep(a0, a1) > sweep(a0, a2))
    std::swap(a0, a2);
  auto* arc = new OdDbArc;
  arc->setCenter(circle.center());
  arc->setRadius(circle.radius());
  arc->setNormal(normal);
  arc->setStartAngle(a0);
  arc->setEndAngle(a2);
  post(arc);
}

namespace {

// The state of a lightweight polyline being drawn in the UCS plane.
struct PlineDrawing {
  PlineDrawing(OdDbPolyline* made, const OdGeMatrix3d& plane) : polyline(made), toPlane(plane) {}

  // Not freed by this struct: drawPolyline deletes it or passes it to post.
  OdDbPolyline* polyline;
  OdGeMatrix3d toPlane;
  double direction = 0;  // of travel at the last vertex, in the plane
  // One entry for each segment, so one fewer than the vertices; Undo uses it to get back the
  // direction before the removed segment.
  std::vector<double> directions;

  OdGePoint2d inPlane(const OdGePoint3d& world) const {
    OdGePoint3d p = world;
    p.transformBy(toPlane);
    return {p.x, p.y};
  }
  // Needs at least one vertex, since the unsigned numVerts() - 1 would wrap round on an empty
  // polyline.
  double angleTo(const OdGePoint2d& p) const {
    OdGePoint2d last;
    polyline->getPointAt(polyline->numVerts() - 1, last);
    return std::atan2(p.y - last.y, p.x - last.x);
  }
  // The segment from the last vertex to p: straight, or an arc that goes
  // on in the direction of travel.
  void addSegment(const OdGePoint2d& p, bool arc) {
    unsigned last = polyline->numVerts() - 1;
    double a = angleTo(p);
    if (arc) {
      // The bulge is the tangent of a quarter of the arc's sweep, and the sweep is twice the angle
      // between the direction of travel and the chord. Travelling at 0 degrees with a chord at 90,
      // the arc sweeps 180, the bulge is tan 45 = 1 and travel ends at 2 * 90 - 0 = 180 degrees.
      polyline->setBulgeAt(last, std::tan((a - direction) / 2));
      direction = 2 * a - direction;
    } else {
      direction = a;
    }
    if (p.distanceTo(polyline->points()[last]) > 0) {
      polyline->addVertexAt(last + 1, p);
      directions.push_back(direction);
    }
  }
};

}  // namespace

void drawPolyline() {
  OdGePoint3d start;
  if (!askPoint(L"\nSpecify start point: ", nullptr, start))
    return;
  OdGeVector3d normal = ucsZ();
  PlineDrawing drawing(new OdDbPolyline, OdGeMatrix3d::planeToWorld(normal).inverse());
  OdGePoint3d inPlane = start;
  inPlane.transformBy(drawing.toPlane);
  drawing.polyline->setNormal(normal);
  // The first point fixes the height of the whole polyline; inPlane drops the height of later
  // points.
  drawing.polyline->setElevation(inPlane.z);
  drawing.polyline->addVertexAt(0, {inPlane.x, inPlane.y});
  bool arcs = false;
  for (;;) {
    // The list changes with the mode, as each mode offers the switch to the other one.
    qvedInitGet(0, arcs ? L"Line Close Undo _Line Close Undo" : L"Arc Close Undo _Arc Close Undo");
    qv_point answer;
    int result = qvedGetPoint(nullptr,
                              arcs ? L"\nSpecify end point of arc or [Line/Close/Undo]: "
                                   : L"\nSpecify next point or [Arc/Close/Undo]: ",
                              answer);
    if (result == RTNORM) {
      drawing.addSegment(drawing.inPlane(ucsToWcs(OdGePoint3d(answer[0], answer[1], answer[2]))), arcs);
      continue;
    }
    // An answer that is neither a point nor a keyword ends the input but keeps what has been drawn
    // so far.
    if (result != RTKWORD)
      break;
    wchar_t keyword[32] = L"";
    qvedGetInput(keyword, 32);
    if (wcscmp(keyword, L"Arc") == 0 || wcscmp(keyword, L"Line") == 0) {
      arcs = keyword[0] == L'A';
    } else if (wcscmp(keyword, L"Undo") == 0 && drawing.polyline->numVerts() > 1) {
      drawing.polyline->removeVertexAt(drawing.polyline->numVerts() - 1);
      // The removed segment's bulge sits on the vertex it started from. Left there, it would bend
      // a straight segment drawn next, because addSegment sets a bulge only for arcs.
      drawing.polyline->setBulgeAt(drawing.polyline->numVerts() - 1, 0);
      drawing.directions.pop_back();
      drawing.direction = drawing.directions.empty() ? 0 : drawing.directions.back();
    } else if (wcscmp(keyword, L"Close") == 0 && drawing.polyline->numVerts() > 1) {
      // The closing segment runs from the last vertex back to the first, so an arc there puts its
      // bulge on the last vertex, by the same rule as in addSegment.
      OdGePoint2d first = drawing.polyline->points().front();
      if (arcs)
        drawing.polyline->setBulgeAt(drawing.polyline->numVerts() - 1,
                                     std::tan((drawing.angleTo(first) - drawing.direction) / 2));
      drawing.polyline->setClosed(true);
      break;
    }
  }
  // A single point makes no polyline, and as it was never posted it is still to be deleted here.
  if (drawing.polyline->numVerts() < 2) {
    delete drawing.polyline;
    return;
  }
  post(drawing.polyline);
}

}  // namespace qvhost
