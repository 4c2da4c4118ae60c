// What a section object cuts from one body: the faces and outlines on its
// cutting surface, and the parts behind and in front of it.
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <memory>
#include <vector>

#include "FlatProjection.h"
#include "KernelGuard.h"
#include "PlanarFaces.h"
#include "PlannedFaults.h"
#include "ShapeAccess.h"
#include "ShapeBooleans.h"
#include "SolidShape.h"
#include "oda/DbSection.h"
#include "oda/DbSectionSettings.h"
#include "oda/DbSubDMesh.h"

namespace {

using Owned = std::vector<std::unique_ptr<OdDbEntity>>;

gp_Pnt toPnt(const OdGePoint3d& p) { return gp_Pnt(p.x, p.y, p.z); }
gp_Vec toVec(const OdGeVector3d& v) { return gp_Vec(v.x, v.y, v.z); }

// The settings the generation follows, read once.
struct Wanted {
  // These defaults hold when there are no settings or they cannot be opened: a flat section with
  // boundary, fill and background but no foreground.
  bool is3d = false;
  bool boundary = true, fill = true, background = true, foreground = false;
};

Wanted wantedOf(const OdDbObjectId& settingsId) {
  Wanted wanted;
  OdDbSectionSettings* settings = nullptr;
  if (settingsId.isNull() || oddbOpenObjectAs(settings, settingsId, OdDb::kForRead) != eOk)
    return wanted;
  // The visibilities are stored per section type, so the current type is read first and used for
  // each query.
  const OdDbSectionSettings::SectionType type = settings->currentSectionType();
  wanted.is3d = type == OdDbSectionSettings::k3dSection;
  wanted.boundary = settings->visibility(type, OdDbSectionSettings::kIntersectionBoundary);
  wanted.fill = settings->visibility(type, OdDbSectionSettings::kIntersectionFill);
  wanted.background = settings->visibility(type, OdDbSectionSettings::kBackgroundGeometry);
  wanted.foreground = settings->visibility(type, OdDbSectionSettings::kForegroundGeometry);
  // The settings were opened for read here and must be closed again; what is needed has been
  // copied out by now.
  settings->close();
  return wanted;
}

// The section line on the level of its first vertex, seen along the
// vertical direction, and how far the cutting surface reaches.
struct CuttingLine {
  std::vector<OdGePoint3d> points;
  OdGeVector3d up, viewing;
  // Offsets along up from the level of the line, so bottom is normally negative.
  double bottom = 0, top = 0;
  bool bounded = false;
  // A length that outruns the body and the line, used wherever something must extend past both.
  double reach = 1;
};

CuttingLine cuttingLine(const OdDbSection& section, const TopoDS_Shape& body) {
  CuttingLine line;
  line.up = section.verticalDirection().normal();
  line.viewing = section.normal();
  OdGePoint3dArray vertices;
  section.getVertices(vertices);
  // Takes out each vertex's height over the first one: with up along z, vertices at heights 0 and
  // 3 both end up at height 0.
  for (const OdGePoint3d& p : vertices)
    line.points.push_back(p - line.up * (p - vertices[0]).dotProduct(line.up));
  Bnd_Box box;
  BRepBndLib::Add(body, box);
  // Adds the body's diagonal, the distance from its centre to the first vertex and the length of
  // the line. With 10, 5 and 4 that is 19, and the reach becomes 39. The added 1 keeps it above
  // zero.
  double reach = box.IsVoid() ? 1 : std::sqrt(box.SquareExtent());
  if (!box.IsVoid()) {
    const gp_Pnt centre((box.CornerMin().XYZ() + box.CornerMax().XYZ()) / 2);
    reach += centre.Distance(toPnt(vertices[0]));
  }
  for (size_t i = 1; i < vertices.size(); ++i)
    reach += vertices[i].distanceTo(vertices[i - 1]);
  line.reach = 2 * reach + 1;
  line.bounded = section.state() != OdDbSection::kPlane;
  // Only a section in a state other than kPlane has heights of its own; a plane runs the full
  // reach up and down.
  line.bottom = line.bounded ? -section.height(OdDbSection::kHeightBelowSectionLine) : -line.reach;
  line.top = line.bounded ? section.height(OdDbSection::kHeightAboveSectionLine) : line.reach;
  return line;
}

// The corners must be given in order round the outline, or the sides would cross.
TopoDS_Face quad(const gp_Pnt& a, const gp_Pnt& b, const gp_Pnt& c, const gp_Pnt& d) {
  BRepBuilderAPI_MakePolygon polygon(a, b, c, d, true);
  return BRepBuilderAPI_MakeFace(polygon.Wire(), true).Face();
}

// One face per segment: the segment swept between the bottom and top; an
// unbounded section reaches past the body at both ends.
std::vector<TopoDS_Face> cuttingFaces(const CuttingLine& line) {
  std::vector<TopoDS_Face> faces;
  const size_t n = line.points.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    OdGePoint3d a = line.points[i], b = line.points[i + 1];
    const OdGeVector3d along = (b - a).normal();
    // Only the outer ends are lengthened; inner vertices stay where they are so neighbouring faces
    // still meet. With just two points the one segment is both first and last and grows at both
    // ends.
    if (!line.bounded && i == 0)
      a -= along * line.reach;
    if (!line.bounded && i + 2 == n)
      b += along * line.reach;
    faces.push_back(quad(toPnt(a + line.up * line.bottom), toPnt(b + line.up * line.bottom),
                         toPnt(b + line.up * line.top), toPnt(a + line.up * line.top)));
  }
  return faces;
}

// Everything on one side of the line (side +1: where the viewing direction
// points), as a prism far past the body.
TopoDS_Shape sideRegion(const CuttingLine& line, double side) {
  // Needs at least two points, which generateSectionGeometry ensures before anything is cut.
  const OdGeVector3d first = (line.points[1] - line.points[0]).normal();
  const OdGeVector3d last = (line.points.back() - line.points[line.points.size() - 2]).normal();
  const OdGeVector3d down = line.up * -line.reach, away = line.viewing * (side * line.reach);
  // The outline follows the section line, lengthened at both ends, and comes back at the distance
  // reach on the chosen side. It is drawn at the lowest level and raised by twice the reach, so it
  // spans the reach above and below the line. The heights of a bounded section play no part here.
  BRepBuilderAPI_MakePolygon polygon;
  const OdGePoint3d start = line.points.front() - first * line.reach, end = line.points.back() + last * line.reach;
  polygon.Add(toPnt(start + down));
  for (const OdGePoint3d& p : line.points)
    polygon.Add(toPnt(p + down));
  polygon.Add(toPnt(end + down));
  polygon.Add(toPnt(end + away + down));
  polygon.Add(toPnt(start + away + down));
  polygon.Close();
  const TopoDS_Face base = BRepBuilderAPI_MakeFace(polygon.Wire(), true).Face();
  return BRepPrimAPI_MakePrism(base, toVec(line.up * (2 * line.reach))).Shape();
}

// The parts of the body and what the generation makes of them.
struct Cut {
  std::vector<TopoDS_Shape> faces, edges;
  TopoDS_Shape behind, front;
};

// Cuts only what the settings ask for; parts not wanted stay null. A failing step throws, which
// abandons the whole cut, so no half-made result is handed back.
Cut cutBody(const TopoDS_Shape& body, const CuttingLine& line, const Wanted& wanted) {
  Cut cut;
  // A solid is cut into faces, while a body without solids gives only curves and therefore no
  // fill.
  const bool solid = qvoda::hasSubShape(body, TopAbs_SOLID);
  if (wanted.boundary || wanted.fill) {
    for (const TopoDS_Face& face : cuttingFaces(line)) {
      if (solid) {
        BRepAlgoAPI_Common common(qvoda::workingCopy(body), face);
        const TopoDS_Shape made = qvoda::doneShape(common);
        if (made.IsNull())
          throw Standard_Failure("section face");
        // A segment that misses the body gives a shape without faces; that is no failure and adds
        // nothing.
        if (qvoda::hasSubShape(made, TopAbs_FACE))
          cut.faces.push_back(qvoda::gatherSubShapes(made, TopAbs_FACE));
      } else {
        TopoDS_Shape edges;
        if (qvoda::sectionShape(body, face, edges) != eOk)
          throw Standard_Failure("section curves");
        if (qvoda::hasSubShape(edges, TopAbs_EDGE))
          cut.edges.push_back(edges);
      }
    }
    // The outlines of the cut faces are boundary too. The faces are stored whole, and their edges
    // are picked out when the curves are made.
    for (const TopoDS_Shape& faces : cut.faces)
      cut.edges.push_back(faces);
  }
  if (wanted.background) {
    // Background and foreground use the same region on side -1: taking it away leaves the part
    // behind, and keeping only what lies in it gives the part in front, so the two complement each
    // other.
    BRepAlgoAPI_Cut behind(qvoda::workingCopy(body), sideRegion(line, -1));
    cut.behind = qvoda::doneShape(behind);
    if (cut.behind.IsNull())
      throw Standard_Failure("cutaway");
  }
  if (wanted.foreground) {
    BRepAlgoAPI_Common front(qvoda::workingCopy(body), sideRegion(line, -1));
    cut.front = qvoda::doneShape(front);
    if (cut.front.IsNull())
      throw Standard_Failure("front part");
  }
  return cut;
}

// False for a part that was not asked for (null) and for one the cut left empty.
bool hasBody(const TopoDS_Shape& shape) {
  return !shape.IsNull() && (qvoda::hasSubShape(shape, TopAbs_FACE));
}

// A part as an entity of the source's kind with its properties.
OdDbEntity* bodyEntity(const OdDbEntity* source, const TopoDS_Shape& part) {
  // A mesh was turned into a solid before cutting, so its parts come back as solids. Source kinds
  // other than solid, mesh and region end up as surfaces.
  if (odrxCast<OdDb3dSolid>(source) || odrxCast<OdDbSubDMesh>(source)) {
    if (!qvoda::hasSubShape(part, TopAbs_SOLID))
      return nullptr;
    auto* solid = new OdDb3dSolid;
    solid->setPropertiesFrom(source);
    OdDbSolidShapeAccess::setShape(*solid, qvoda::gatherSubShapes(part, TopAbs_SOLID));
    return solid;
  }
  if (odrxCast<OdDbRegion>(source)) {
    auto* region = new OdDbRegion;
    region->setPropertiesFrom(source);
    OdDbShapeAccess::setShape(*region, qvoda::gatherSubShapes(part, TopAbs_FACE));
    return region;
  }
  auto* surface = new OdDbSurface;
  surface->setPropertiesFrom(source);
  OdDbShapeAccess::setShape(*surface, qvoda::gatherSubShapes(part, TopAbs_FACE));
  return surface;
}

// A part as the curves a view along the viewing direction shows, laid in
// the section plane.
void flatPart(const TopoDS_Shape& part, const CuttingLine& line, Owned& into) {
  OdDbFlatProjectionView view;
  view.viewDirection = -line.viewing;
  view.centre = line.points.front();
  Owned hidden;
  // Remembers where the new curves start, so that curves already in the list are not moved a
  // second time.
  const size_t first = into.size();
  // The projected curves lie in the frame of the view and are carried back into the world below.
  // Hidden lines go to a list of their own, which is dropped on return.
  qvoda::projectBodies(part, view, into, hidden);
  const OdGeMatrix3d toPlane = qvoda::viewFrameToWorld(view);
  for (size_t i = first; i < into.size(); ++i)
    into[i]->transformBy(toPlane);
}

// Adds nothing for an empty part. A flat section gets the projected curves of the part, a 3d
// section the part itself as an entity.
void partOut(const OdDbEntity* source, const TopoDS_Shape& part, const CuttingLine& line, bool is3d,
             Owned& into) {
  if (!hasBody(part))
    return;
  if (!is3d) {
    flatPart(part, line, into);
  } else if (OdDbEntity* made = bodyEntity(source, part)) {
    into.emplace_back(made);
  }
}

// Gives up ownership: from here on the caller has to free the entities or add them to a database.
void handOver(Owned& made, OdArray<OdDbEntity*>& list) {
  for (auto& entity : made)
    list.append(entity.release());
}

}  // namespace

// Finds the body's shape, cuts it as the settings ask and turns the pieces into entities. The
// results are collected in owning lists and reach the caller's arrays only after everything has
// succeeded. They are appended, so what the arrays already hold stays; the last array is not used.
OdResult OdDbSection::generateSectionGeometry(const OdDbEntity* entity, OdArray<OdDbEntity*>& boundary,
                                              OdArray<OdDbEntity*>& fill, OdArray<OdDbEntity*>& background,
                                              OdArray<OdDbEntity*>& foreground, OdArray<OdDbEntity*>&) const {
  if (!entity || m_vertices.size() < 2)
    return eInvalidInput;
  // Keeps the solid made from a mesh alive until the end, because stored points to the shape it
  // holds.
  std::unique_ptr<OdDb3dSolid> converted;
  const TopoDS_Shape* stored = nullptr;
  if (auto* mesh = odrxCast<OdDbSubDMesh>(entity)) {
    OdDb3dSolid* solid = nullptr;
    if (mesh->convertToSolid(false, true, solid) != eOk || !solid)
      return eInvalidInput;
    converted.reset(solid);
    stored = odBodyShapeOf(solid);
  } else {
    stored = odBodyShapeOf(entity);
  }
  if (!stored || stored->IsNull())
    return eInvalidInput;
  const Wanted wanted = wantedOf(m_settings);
  if (qvoda::plannedStepFailure())
    return eGeneralModelingFailure;
  // Owning lists, so entities made before a failure are freed on the early return.
  Owned boundaries, fills, behind, front;
  const OdResult result = qvoda::kernelCall([&] {
    const TopoDS_Shape body = qvoda::workingCopy(*stored);
    const CuttingLine line = cuttingLine(*this, body);
    const Cut cut = cutBody(body, line, wanted);
    // An edge shared by two faces of one cut is visited once for each, and an edge without a curve
    // is left out. The curves keep their default properties, whereas the fill regions take those
    // of the source.
    if (wanted.boundary)
      for (const TopoDS_Shape& edges : cut.edges)
        for (TopExp_Explorer it(edges, TopAbs_EDGE); it.More(); it.Next())
          if (OdDbEntity* curve = qvoda::curveOfEdge(TopoDS::Edge(it.Current())))
            boundaries.emplace_back(curve);
    if (wanted.fill)
      for (const TopoDS_Shape& faces : cut.faces)
        for (TopExp_Explorer it(faces, TopAbs_FACE); it.More(); it.Next()) {
          auto* region = new OdDbRegion;
          // The list takes the region over before its shape is set, so it is freed if a later step
          // throws.
          fills.emplace_back(region);
          region->setPropertiesFrom(entity);
          OdDbShapeAccess::setShape(*region, it.Current());
        }
    partOut(entity, cut.behind, line, wanted.is3d, behind);
    partOut(entity, cut.front, line, wanted.is3d, front);
    return eOk;
  });
  if (result != eOk)
    return result;
  handOver(boundaries, boundary);
  handOver(fills, fill);
  handOver(behind, background);
  handOver(front, foreground);
  return eOk;
}
