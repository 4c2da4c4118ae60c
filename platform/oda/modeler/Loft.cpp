// Lofts through cross sections: the curve checks, the loft options taken
// from the host's variables, and the modeller's steps. A plain loft is
// BRepOffsetAPI_ThruSections (ruled or smooth; a point end by AddVertex; a
// closed loft ends on its first section again). A loft along a path, or
// along guides, is BRepOffsetAPI_MakePipeShell on the path or the first
// guide; a second guide steers the sections' turning as an auxiliary spine,
// further guides are only checked. The modeller has no surface normals or
// draft angles at sections: a section the loft must leave square (or at a
// draft angle) gets a helper copy of itself a short way along that
// direction, which a smooth loft then passes through.
#include "Loft.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepLib_FindSurface.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>

#include "Extrusion.h"
#include "KernelGuard.h"
#include "oda/DbDatabase.h"
#include "oda/DbPoint.h"
#include "oda/DbRegion.h"
#include "oda/DbSurface.h"

namespace {

// How near a guide must come to a section to touch it.
constexpr double kTouching = 1e-6;

bool allStraight(const TopoDS_Wire& wire) {
  for (TopExp_Explorer edges(wire, TopAbs_EDGE); edges.More(); edges.Next())
    if (BRepAdaptor_Curve(TopoDS::Edge(edges.Current())).GetType() != GeomAbs_Line)
      return false;
  return true;
}

bool planeOf(const TopoDS_Shape& wire, gp_Pln& plane) {
  BRepLib_FindSurface found(wire, Precision::Confusion(), Standard_True);
  if (!found.Found())
    return false;
  plane = Handle(Geom_Plane)::DownCast(found.Surface())->Pln();
  return true;
}

double lengthOf(const TopoDS_Shape& wire) {
  GProp_GProps props;
  BRepGProp::LinearProperties(wire, props);
  return props.Mass();
}

// A bounded curve of some length as one wire (a region's or surface's
// single loop as a copy); null otherwise.
TopoDS_Wire curveWire(OdDbEntity* entity) {
  TopoDS_Shape shape;
  if (!entity || qvoda::profileShapeOf(entity, shape, false) != qvoda::ProfileShape::kWire ||
      shape.ShapeType() != TopAbs_WIRE)
    return TopoDS_Wire();
  try {
    if (lengthOf(shape) <= Precision::Confusion())
      return TopoDS_Wire();
    if (entity->isKindOf(OdDbRegion::desc()) || entity->isKindOf(OdDbSurface::desc()))
      shape = qvoda::workingCopy(shape);
  } catch (const Standard_Failure&) {
    return TopoDS_Wire();
  }
  return TopoDS::Wire(shape);
}

bool sectionOf(OdDbEntity* entity, qvoda::LoftSection& section) {
  if (auto* point = odrxCast<OdDbPoint>(entity)) {
    section.vertex = BRepBuilderAPI_MakeVertex(qvoda::toPnt(point->position())).Vertex();
    return true;
  }
  section.wire = curveWire(entity);
  if (section.wire.IsNull())
    return false;
  TopoDS_Vertex first, last;
  TopExp::Vertices(section.wire, first, last);
  section.closed = section.wire.Closed() || (!first.IsNull() && !last.IsNull() &&
                                             BRep_Tool::Pnt(first).Distance(BRep_Tool::Pnt(last)) <= kTouching);
  gp_Pln plane;
  section.planar = planeOf(section.wire, plane) || allStraight(section.wire);
  return true;
}

OdResult checkSections(const OdArray<OdDbEntity*>& crossSections, std::vector<qvoda::LoftSection>& sections,
                       bool& allOpen, bool& allClosed, bool& allPlanar) {
  sections.clear();
  const unsigned count = crossSections.size();
  if (count < 2)
    return eInvalidInput;
  unsigned points = 0, open = 0, closed = 0;
  allPlanar = true;
  for (unsigned i = 0; i < count; ++i) {
    qvoda::LoftSection section;
    if (!sectionOf(crossSections[i], section))
      return eInvalidInput;
    if (section.isPoint()) {
      // A point can only start or end a loft.
      if (i != 0 && i + 1 != count)
        return eInvalidInput;
      ++points;
    } else {
      ++(section.closed ? closed : open);
      allPlanar = allPlanar && section.planar;
    }
    sections.push_back(section);
  }
  if (points == count || points > 1)
    return eInvalidInput;
  allOpen = closed == 0;
  allClosed = open == 0;
  return eOk;
}

OdResult checkGuides(const OdArray<OdDbEntity*>& guides, std::vector<TopoDS_Wire>& wires) {
  wires.clear();
  for (OdDbEntity* guide : guides) {
    TopoDS_Wire wire = curveWire(guide);
    if (wire.IsNull())
      return eInvalidInput;
    wires.push_back(wire);
  }
  return eOk;
}

bool touches(const TopoDS_Shape& a, const TopoDS_Shape& b) {
  try {
    BRepExtrema_DistShapeShape distance(a, b);
    return distance.IsDone() && distance.Value() <= kTouching;
  } catch (const Standard_Failure&) {
    return false;
  }
}

bool readSysVar(const wchar_t* name, double& value) {
  return oddbHostApplicationServices()->getSysVar(name, value);
}

gp_Pnt centreOf(const qvoda::LoftSection& section) {
  if (section.isPoint())
    return BRep_Tool::Pnt(section.vertex);
  GProp_GProps props;
  BRepGProp::LinearProperties(section.wire, props);
  return props.CentreOfMass();
}

// A copy of the section moved by distance along its plane's normal
// towards the neighbour, tilted out by the draft angle (pi/2: straight
// along the normal) through a scale about its centre; null when the
// section has no plane or no extent.
TopoDS_Wire helperSection(const qvoda::LoftSection& section, const gp_Pnt& neighbour, double distance,
                          double draftAngle) {
  gp_Pln plane;
  if (section.isPoint() || !planeOf(section.wire, plane))
    return TopoDS_Wire();
  const gp_Pnt centre = centreOf(section);
  gp_Vec normal(plane.Axis().Direction());
  if (normal.Dot(gp_Vec(centre, neighbour)) < 0)
    normal.Reverse();
  Bnd_Box box;
  BRepBndLib::Add(section.wire, box);
  const double size = std::sqrt(box.SquareExtent()) / 2;
  if (size <= Precision::Confusion() || distance <= Precision::Confusion())
    return TopoDS_Wire();
  const double factor = std::max(0.1, 1 + distance * std::cos(draftAngle) / size);
  gp_Trsf scale, move;
  scale.SetScale(centre, factor);
  move.SetTranslation(normal * (distance * std::sin(draftAngle)));
  return TopoDS::Wire(BRepBuilderAPI_Transform(section.wire, move * scale, true).Shape());
}

// The sections with the helpers the normal option asks for.
std::vector<qvoda::LoftSection> withNormalHelpers(const std::vector<qvoda::LoftSection>& sections,
                                                  const OdDbLoftOptions& options) {
  const OdDbLoftOptions::NormalOption normal = options.normal();
  if (options.ruled() || normal == OdDbLoftOptions::kNoNormal)
    return sections;
  const size_t last = sections.size() - 1;
  auto wanted = [&](size_t i) {
    switch (normal) {
      case OdDbLoftOptions::kFirstNormal:
        return i == 0;
      case OdDbLoftOptions::kLastNormal:
        return i == last;
      case OdDbLoftOptions::kEndsNormal:
      case OdDbLoftOptions::kUseDraftAngles:
        return i == 0 || i == last;
      default:
        return true;
    }
  };
  auto helper = [&](size_t i, size_t towards) {
    const gp_Pnt there = centreOf(sections[towards]);
    const double gap = centreOf(sections[i]).Distance(there);
    double distance = gap / 4, angle = M_PI / 2;
    if (normal == OdDbLoftOptions::kUseDraftAngles) {
      const double magnitude = i == 0 ? options.draftStartMag() : options.draftEndMag();
      angle = i == 0 ? options.draftStart() : options.draftEnd();
      if (magnitude > 0)
        distance = std::min(gap / 2, distance * magnitude);
    }
    qvoda::LoftSection made = sections[i];
    made.vertex.Nullify();
    made.wire = helperSection(sections[i], there, distance, angle);
    return made;
  };
  // Helpers go between sections only: one before the first section or
  // after the last would lengthen the loft.
  std::vector<qvoda::LoftSection> result;
  for (size_t i = 0; i <= last; ++i) {
    const bool helped = wanted(i) && !sections[i].isPoint();
    if (helped && i > 0) {
      qvoda::LoftSection before = helper(i, i - 1);
      if (!before.wire.IsNull())
        result.push_back(before);
    }
    result.push_back(sections[i]);
    if (helped && i < last) {
      qvoda::LoftSection after = helper(i, i + 1);
      if (!after.wire.IsNull())
        result.push_back(after);
    }
  }
  return result;
}

TopoDS_Shape throughSections(const std::vector<qvoda::LoftSection>& sections, const OdDbLoftOptions& options,
                             bool solid) {
  BRepOffsetAPI_ThruSections loft(solid, options.ruled());
  loft.CheckCompatibility(options.noTwist() || options.alignDirection());
  for (const qvoda::LoftSection& section : sections) {
    if (section.isPoint())
      loft.AddVertex(section.vertex);
    else
      loft.AddWire(section.wire);
  }
  if (options.closed())
    loft.AddWire(sections.front().wire);
  loft.Build();
  return qvoda::doneShape(loft);
}

// A planar spine keeps the sections' angle to its plane; a straight one
// to any plane that holds it. False for a spine in space.
bool fixedBinormal(const TopoDS_Wire& spine, gp_Dir& binormal) {
  gp_Pln plane;
  if (planeOf(spine, plane)) {
    binormal = plane.Axis().Direction();
    return true;
  }
  TopExp_Explorer edges(spine, TopAbs_EDGE);
  if (!edges.More() || !allStraight(spine))
    return false;
  const gp_Dir along = BRepAdaptor_Curve(TopoDS::Edge(edges.Current())).Line().Direction();
  binormal = along.Crossed(std::fabs(along.Z()) < 0.9 ? gp::DZ() : gp::DX());
  return true;
}

TopoDS_Shape alongSpine(const qvoda::LoftInput& input, bool solid) {
  const TopoDS_Wire& spine = input.path.IsNull() ? input.guides.front() : input.path;
  BRepOffsetAPI_MakePipeShell pipe(spine);
  gp_Dir binormal;
  if (input.guides.size() > 1)
    pipe.SetMode(input.guides[1], Standard_False, BRepFill_NoContact);
  else if (fixedBinormal(spine, binormal))
    pipe.SetMode(binormal);
  else
    pipe.SetMode(Standard_False);
  for (const qvoda::LoftSection& section : input.sections) {
    if (section.isPoint())
      pipe.Add(section.vertex, Standard_False, Standard_False);
    else
      pipe.Add(section.wire, Standard_False, Standard_False);
  }
  pipe.Build();
  if (!pipe.IsDone() || (solid && !pipe.MakeSolid()))
    return TopoDS_Shape();
  return pipe.Shape();
}

}  // namespace

OdResult OdDbLoftOptions::setOptionsFromSysvars() {
  double normals = 0, param = 0, angle1 = 0, angle2 = 0, magnitude1 = 0, magnitude2 = 0;
  bool any = false;
  if (readSysVar(L"LOFTNORMALS", normals)) {
    any = true;
    const int value = static_cast<int>(normals);
    m_ruled = value == 0;
    m_normal = value >= 2 && value <= 5 ? static_cast<NormalOption>(value - 1)
               : value == 6            ? kUseDraftAngles
                                       : kNoNormal;
  }
  if (readSysVar(L"LOFTPARAM", param)) {
    any = true;
    const int bits = static_cast<int>(param);
    m_noTwist = (bits & 1) != 0;
    m_alignDirection = (bits & 2) != 0;
    m_simplify = (bits & 4) != 0;
    m_closed = (bits & 8) != 0;
  }
  if (readSysVar(L"LOFTANG1", angle1)) {
    any = true;
    m_draftStart = angle1;
  }
  if (readSysVar(L"LOFTANG2", angle2)) {
    any = true;
    m_draftEnd = angle2;
  }
  if (readSysVar(L"LOFTMAG1", magnitude1)) {
    any = true;
    m_draftStartMag = magnitude1;
  }
  if (readSysVar(L"LOFTMAG2", magnitude2)) {
    any = true;
    m_draftEndMag = magnitude2;
  }
  return any ? eOk : eNotApplicable;
}

OdResult OdDbLoftOptions::checkCrossSectionCurves(const OdArray<OdDbEntity*>& crossSections, bool& allOpen,
                                                  bool& allClosed, bool& allPlanar, bool) const {
  std::vector<qvoda::LoftSection> sections;
  return checkSections(crossSections, sections, allOpen, allClosed, allPlanar);
}

OdResult OdDbLoftOptions::checkGuideCurves(const OdArray<OdDbEntity*>& guides, bool) const {
  std::vector<TopoDS_Wire> wires;
  return guides.isEmpty() ? eInvalidInput : checkGuides(guides, wires);
}

OdResult OdDbLoftOptions::checkPathCurve(OdDbEntity* path, bool) const {
  return curveWire(path).IsNull() ? eInvalidInput : eOk;
}

OdResult OdDbLoftOptions::checkLoftCurves(const OdArray<OdDbEntity*>& crossSections,
                                          const OdArray<OdDbEntity*>& guides, OdDbEntity* path, bool& allOpen,
                                          bool& allClosed, bool& allPlanar, bool) const {
  qvoda::LoftInput input;
  OdResult result = qvoda::loftInputOf(crossSections, guides, path, input);
  allOpen = input.allOpen;
  allClosed = input.allClosed;
  allPlanar = input.allPlanar;
  return result;
}

namespace qvoda {

OdResult loftInputOf(const OdArray<OdDbEntity*>& crossSections, const OdArray<OdDbEntity*>& guides,
                     OdDbEntity* path, LoftInput& input) {
  OdResult result = checkSections(crossSections, input.sections, input.allOpen, input.allClosed, input.allPlanar);
  if (result != eOk)
    return result;
  if (path && !guides.isEmpty())
    return eInvalidInput;
  if (path) {
    input.path = curveWire(path);
    return input.path.IsNull() ? eInvalidInput : eOk;
  }
  if (checkGuides(guides, input.guides) != eOk)
    return eInvalidInput;
  for (const TopoDS_Wire& guide : input.guides)
    for (const LoftSection& section : input.sections)
      if (section.isPoint() || !touches(guide, section.wire))
        return eInvalidInput;
  return eOk;
}

OdResult loftShape(const LoftInput& input, const OdDbLoftOptions& options, bool solid, TopoDS_Shape& made) {
  if (!input.allOpen && !input.allClosed)
    return eInvalidInput;
  if (solid && !input.allClosed)
    return eInvalidInput;
  const bool spine = !input.path.IsNull() || !input.guides.empty();
  if (!spine && options.closed() &&
      (input.sections.size() < 3 || input.sections.front().isPoint() || input.sections.back().isPoint()))
    return eInvalidInput;
  return guardedShape(
      [&]() {
        if (spine)
          return alongSpine(input, solid);
        return throughSections(withNormalHelpers(input.sections, options), options, solid);
      },
      made);
}

}  // namespace qvoda
