// The NURBS surface: its net, weights and knots read from the face's
// B-spline surface, and the edits of knots and control rows, each made on
// a copy and committed through the kernel guard.
#include "oda/DbNurbSurface.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <cwchar>

#include "Builtin.h"
#include "CurveGeometry.h"
#include "KernelGuard.h"
#include "ShapeAccess.h"
#include "oda/DbDatabase.h"
#include "oda/DbFiler.h"

// Reads and edits a surface whose face lies on a B-spline. Queries fetch the B-spline from the
// first face of the stored shape, mostly through a non-periodic copy so that pole counts and flat
// knot lists agree. An edit changes such a copy, or builds a new B-spline from plain arrays, and
// hands it to one commit step that makes a face, has it checked and only then replaces the shape.
// Indices are 0-based outside and 1-based in the kernel. Nets are stored with v running fastest.
ODRX_BUILTIN_MEMBERS_NAMED(OdDbNurbSurface, OdDbSurface, odNewBuiltin<OdDbNurbSurface>, L"AcDbNurbSurface",
                           L"NURBSURFACE")

namespace {

// Takes the first face the explorer meets and ignores further ones; a shape without faces gives a
// null face, which callers must test for.
TopoDS_Face faceOf(const OdDbNurbSurface& surface) {
  TopExp_Explorer faces(OdDbShapeAccess::shape(surface), TopAbs_FACE);
  return faces.More() ? TopoDS::Face(faces.Current()) : TopoDS_Face();
}

// The face's B-spline surface (placed where the face is), or null.
Handle(Geom_BSplineSurface) storedSurface(const OdDbNurbSurface& surface) {
  TopoDS_Face face = faceOf(surface);
  if (face.IsNull())
    return nullptr;
  // The cast gives null when the face lies on another kind of surface, such as a plane, so one
  // null test in the callers covers both a missing face and a face that is no B-spline.
  return Handle(Geom_BSplineSurface)::DownCast(BRep_Tool::Surface(face));
}

// A copy to read or edit as plain (not periodic) data, whose knot
// sequences hold count + degree + 1 knots.
Handle(Geom_BSplineSurface) editableCopy(const OdDbNurbSurface& surface) {
  Handle(Geom_BSplineSurface) stored = storedSurface(surface);
  if (stored.IsNull())
    return nullptr;
  // The stored handle can be the very geometry the face holds, so an edit made on it directly
  // would alter the shape before any check.
  Handle(Geom_BSplineSurface) copy = Handle(Geom_BSplineSurface)::DownCast(stored->Copy());
  // A periodic surface leaves out the poles that repeat across the seam. Opening it changes the
  // pole count, which is why the counts, poles and knots given to callers are all read from this
  // copy and not from the stored surface.
  if (copy->IsUPeriodic())
    copy->SetUNotPeriodic();
  if (copy->IsVPeriodic())
    copy->SetVNotPeriodic();
  return copy;
}

// Lists every knot as often as its multiplicity says. Degree 3 with 4 poles on the range 0 to 1
// gives 4 + 3 + 1 = 8 entries: 0 0 0 0 1 1 1 1. The length formula holds only for a non-periodic
// surface, so pass the result of editableCopy.
OdGeKnotVector flatKnots(const Handle(Geom_BSplineSurface)& surface, bool inU) {
  const int count = inU ? surface->NbUPoles() + surface->UDegree() + 1 : surface->NbVPoles() + surface->VDegree() + 1;
  TColStd_Array1OfReal sequence(1, count);
  if (inU)
    surface->UKnotSequence(sequence);
  else
    surface->VKnotSequence(sequence);
  OdGeKnotVector knots(1e-9);
  for (int i = 1; i <= count; ++i)
    knots.append(sequence(i));
  return knots;
}

// Distinct knots with their multiplicities from a flat list; false for a
// list that goes down.
bool groupKnots(const OdGeDoubleArray& flat, std::vector<double>& knots, std::vector<int>& multiplicities) {
  for (unsigned i = 0; i < flat.size(); ++i) {
    if (!knots.empty() && flat[i] < knots.back() - 1e-9)
      return false;
    // The comparison is with the first value of the group, so a run of tiny steps can't creep
    // along as one knot. The list 0 0 0 1 2 2 2 becomes knots 0 1 2 with multiplicities 3 1 3.
    if (!knots.empty() && flat[i] - knots.back() <= 1e-9) {
      ++multiplicities.back();
    } else {
      knots.push_back(flat[i]);
      multiplicities.push_back(1);
    }
  }
  // One distinct knot spans no parameter range, so at least two are required.
  return knots.size() >= 2;
}

// A surface as plain arrays. The pole at (i, j), counted from 0, sits at i * vCount + j in points
// and weights, and the knot lists are flat, with repeats. The weights matter only when rational is
// set.
struct NetData {
  int uDegree = 0, vDegree = 0, uCount = 0, vCount = 0;
  bool rational = false;
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  OdGeDoubleArray uKnots, vKnots;
};

// Expects a non-periodic surface, as flatKnots does. The weights are filled for a non-rational
// surface too, with 1 for each pole, so code that cuts rows can index them without asking.
NetData netOf(const Handle(Geom_BSplineSurface)& surface) {
  NetData net;
  net.uDegree = surface->UDegree();
  net.vDegree = surface->VDegree();
  net.uCount = surface->NbUPoles();
  net.vCount = surface->NbVPoles();
  net.rational = surface->IsURational() || surface->IsVRational();
  for (int i = 1; i <= net.uCount; ++i)
    for (int j = 1; j <= net.vCount; ++j) {
      net.points.append(qvoda::fromPnt(surface->Pole(i, j)));
      net.weights.append(surface->Weight(i, j));
    }
  net.uKnots = flatKnots(surface, true).asArray();
  net.vKnots = flatKnots(surface, false).asArray();
  return net;
}

// The surface the data define; null (or a throw the caller catches) when
// they define none.
Handle(Geom_BSplineSurface) surfaceOf(const NetData& net) {
  // All sizes must agree before anything is indexed below. A net of 4 x 5 poles with degree 3 both
  // ways needs 20 points, 4 + 3 + 1 = 8 u knots and 5 + 3 + 1 = 9 v knots.
  if (net.uDegree < 1 || net.vDegree < 1 || net.uCount < 2 || net.vCount < 2 ||
      net.points.size() != static_cast<unsigned>(net.uCount * net.vCount) ||
      net.uKnots.size() != static_cast<unsigned>(net.uCount + net.uDegree + 1) ||
      net.vKnots.size() != static_cast<unsigned>(net.vCount + net.vDegree + 1) ||
      (net.rational && net.weights.size() != net.points.size()))
    return nullptr;
  std::vector<double> uKnots, vKnots;
  std::vector<int> uMults, vMults;
  if (!groupKnots(net.uKnots, uKnots, uMults) || !groupKnots(net.vKnots, vKnots, vMults))
    return nullptr;
  TColgp_Array2OfPnt poles(1, net.uCount, 1, net.vCount);
  TColStd_Array2OfReal weights(1, net.uCount, 1, net.vCount);
  for (int i = 0; i < net.uCount; ++i)
    for (int j = 0; j < net.vCount; ++j) {
      const unsigned k = static_cast<unsigned>(i * net.vCount + j);
      poles(i + 1, j + 1) = qvoda::toPnt(net.points[k]);
      const double w = net.rational ? net.weights[k] : 1.0;
      // Written as a negated test so that NaN fails along with zero and negative weights; infinity
      // is caught by the second half.
      if (!(w > 0) || !std::isfinite(w))
        return nullptr;
      weights(i + 1, j + 1) = w;
    }
  auto array = [](const std::vector<double>& values) {
    TColStd_Array1OfReal a(1, static_cast<int>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
      a(static_cast<int>(i) + 1) = values[i];
    return a;
  };
  auto counts = [](const std::vector<int>& values) {
    TColStd_Array1OfInteger a(1, static_cast<int>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
      a(static_cast<int>(i) + 1) = values[i];
    return a;
  };
  // The kernel constructor makes its own checks and throws when the multiplicities don't fit the
  // degree and the pole count. This function must therefore run inside the guarded step of
  // commitSurface.
  return new Geom_BSplineSurface(poles, weights, array(uKnots), array(vKnots), counts(uMults), counts(vMults),
                                 net.uDegree, net.vDegree);
}

// Replaces the surface's face by one over the whole of the edited
// B-spline, facing the way the old face did. The step builds the
// B-spline; the face is committed only when it checks valid.
OdResult commitSurface(OdDbNurbSurface& target, const std::function<Handle(Geom_BSplineSurface)()>& edit,
                       OdResult failure = eInvalidInput) {
  const TopoDS_Face old = faceOf(target);
  TopoDS_Shape made;
  // The edit runs inside the guard along with the face building, so a kernel exception thrown by
  // either ends as an error code. A step that has nothing to commit returns a null shape.
  OdResult result = qvoda::guardedShape(
      [&]() -> TopoDS_Shape {
        Handle(Geom_BSplineSurface) surface = edit();
        if (surface.IsNull())
          return TopoDS_Shape();
        // The tolerance serves to recognise degenerate edges, such as a side of the net that
        // shrinks to one point.
        BRepBuilderAPI_MakeFace face(surface, Precision::Confusion());
        if (!face.IsDone())
          return TopoDS_Shape();
        TopoDS_Shape shape = face.Face();
        // A newly made face is forward, so without this step an edit would turn a reversed surface
        // inside out.
        if (!old.IsNull() && old.Orientation() == TopAbs_REVERSED)
          shape.Reverse();
        return shape;
      },
      made, failure);
  if (result != eOk)
    return result;
  // Reached only with a checked shape; until here the target has only been read, so a failed edit
  // leaves it unchanged.
  target.assertWriteEnabled();
  OdDbShapeAccess::setShape(target, made);
  return eOk;
}

// The pole rows of one direction as point arrays, row r holding the poles
// with index r in that direction.
std::vector<std::vector<gp_Pnt>> rowsOf(const Handle(Geom_BSplineSurface)& surface, bool inU) {
  const int rows = inU ? surface->NbUPoles() : surface->NbVPoles();
  const int across = inU ? surface->NbVPoles() : surface->NbUPoles();
  std::vector<std::vector<gp_Pnt>> out(static_cast<size_t>(rows));
  for (int r = 1; r <= rows; ++r)
    for (int a = 1; a <= across; ++a)
      out[static_cast<size_t>(r - 1)].push_back(inU ? surface->Pole(r, a) : surface->Pole(a, r));
  return out;
}

// Compares positions only, not weights. The tolerance is tight because knot insertion carries the
// rows outside its reach over as they are, and a looser one could take a slightly moved row for an
// old one.
bool sameRow(const std::vector<gp_Pnt>& a, const std::vector<gp_Pnt>& b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].Distance(b[i]) > 1e-12)
      return false;
  return true;
}

// Inserts one knot in the direction (u when inU) into the copy: the index
// of the row it added (see getCvaddControlPoints), or -1 when the knot
// could not go in.
int insertKnotRow(Handle(Geom_BSplineSurface)& surface, double parameter, bool inU) {
  const double first = inU ? surface->UKnot(1) : surface->VKnot(1);
  const double last = inU ? surface->UKnot(surface->NbUKnots()) : surface->VKnot(surface->NbVKnots());
  // Parameters up to 1e-9 outside the knot range are let through to absorb rounding at the ends;
  // NaN and infinity are refused first.
  if (!std::isfinite(parameter) || parameter < first - 1e-9 || parameter > last + 1e-9)
    return -1;
  const auto before = rowsOf(surface, inU);
  // The last argument makes the kernel add one to the multiplicity of a knot that already exists.
  // Without it, inserting at an existing knot would change nothing.
  if (inU)
    surface->InsertUKnot(parameter, 1, 1e-9, true);
  else
    surface->InsertVKnot(parameter, 1, 1e-9, true);
  const auto after = rowsOf(surface, inU);
  // The kernel caps a knot's multiplicity, so inserting at a knot that is already full, such as a
  // clamped end, adds no row and is reported as a failure.
  if (after.size() != before.size() + 1)
    return -1;
  // Insertion recomputes several rows around the knot, so the added one can't be read off
  // directly. Rows equal from the front and from the back are stripped, which leaves the changed
  // window from..to. The suffix loop's bound keeps an old row from being counted at both ends.
  size_t prefix = 0, suffix = 0;
  while (prefix < before.size() && sameRow(before[prefix], after[prefix]))
    ++prefix;
  while (suffix < before.size() - std::min(prefix, before.size()) &&
         sameRow(before[before.size() - 1 - suffix], after[after.size() - 1 - suffix]))
    ++suffix;
  size_t from = prefix, to = after.size() - suffix;
  if (from >= to) {
    from = 0;
    to = after.size();
  }
  const int degree = inU ? surface->UDegree() : surface->VDegree();
  const OdGeKnotVector knots = flatKnots(surface, inU);
  int best = static_cast<int>(from);
  double bestDistance = HUGE_VAL;
  // Picks the changed row whose knot average lies nearest the parameter. For a cubic with 4
  // distinct rows and knot 0.5 added, the knots are 0 0 0 0 0.5 1 1 1 1 and rows 1 to 3 changed.
  // Their averages are 0.167, 0.5 and 0.833, so row 2 wins. On a tie the lower row stays.
  for (size_t r = from; r < to; ++r) {
    double mean = 0;
    for (int k = 1; k <= degree; ++k)
      mean += knots[static_cast<int>(r) + k];
    mean /= degree;
    if (std::fabs(mean - parameter) < bestDistance) {
      bestDistance = std::fabs(mean - parameter);
      best = static_cast<int>(r);
    }
  }
  return best;
}

// Knot insertion adds a row of poles but leaves the surface's form alone. The copy is edited in
// place inside the guarded step, and a refused knot turns into a null surface, so nothing is
// committed.
OdResult insertKnot(OdDbNurbSurface& target, double parameter, bool inU) {
  Handle(Geom_BSplineSurface) surface = editableCopy(target);
  if (surface.IsNull())
    return eInvalidInput;
  return commitSurface(target, [&]() -> Handle(Geom_BSplineSurface) {
    return insertKnotRow(surface, parameter, inU) < 0 ? nullptr : surface;
  });
}

// Inserts a knot and then overwrites the row it added with the caller's points, which unlike a
// plain knot insertion does change the form. Points must hold one entry for each pole across the
// row; weights may be empty or must match in number.
OdResult insertRow(OdDbNurbSurface& target, double parameter, bool inU, const OdGePoint3dArray& points,
                   const OdGeDoubleArray& weights) {
  Handle(Geom_BSplineSurface) surface = editableCopy(target);
  if (surface.IsNull())
    return eInvalidInput;
  const unsigned across = static_cast<unsigned>(inU ? surface->NbVPoles() : surface->NbUPoles());
  if (points.size() != across || (!weights.isEmpty() && weights.size() != across))
    return eInvalidInput;
  return commitSurface(target, [&]() -> Handle(Geom_BSplineSurface) {
    const int row = insertKnotRow(surface, parameter, inU);
    if (row < 0)
      return nullptr;
    for (unsigned a = 0; a < across; ++a) {
      const int i = inU ? row + 1 : static_cast<int>(a) + 1;
      const int j = inU ? static_cast<int>(a) + 1 : row + 1;
      // Without weights the row keeps those the insertion computed. With weights, the kernel
      // throws on one that isn't positive, and the guard turns that into a failed edit.
      if (weights.isEmpty())
        surface->SetPole(i, j, qvoda::toPnt(points[a]));
      else
        surface->SetPole(i, j, qvoda::toPnt(points[a]), weights[a]);
    }
    return surface;
  });
}

OdResult removeRow(OdDbNurbSurface& target, int index, bool inU) {
  Handle(Geom_BSplineSurface) surface = editableCopy(target);
  if (surface.IsNull())
    return eInvalidInput;
  NetData net = netOf(surface);
  const int rows = inU ? net.uCount : net.vCount;
  // A surface needs two rows each way, so the last two can't be cut.
  if (index < 0 || index >= rows || rows <= 2)
    return eInvalidInput;
  OdGeDoubleArray knots;
  int degree = 0;
  // The knot list must shrink with the net, and the degree may drop by one as well, so both are
  // worked out before any row is cut.
  if (!odKnotsWithoutControlPoint(inU ? net.uKnots : net.vKnots, inU ? net.uDegree : net.vDegree, rows, index, knots,
                                  degree))
    return eInvalidInput;
  NetData cut = net;
  cut.points.clear();
  cut.weights.clear();
  for (int i = 0; i < net.uCount; ++i)
    for (int j = 0; j < net.vCount; ++j) {
      // Skips the whole row: i is the row index when cutting in u, j when cutting in v. The
      // remaining poles keep their order, so the index rule of NetData holds for the smaller net.
      if ((inU ? i : j) == index)
        continue;
      const unsigned k = static_cast<unsigned>(i * net.vCount + j);
      cut.points.append(net.points[k]);
      cut.weights.append(net.weights[k]);
    }
  (inU ? cut.uCount : cut.vCount) = rows - 1;
  (inU ? cut.uDegree : cut.vDegree) = degree;
  (inU ? cut.uKnots : cut.vKnots) = knots;
  return commitSurface(target, [&] { return surfaceOf(cut); });
}

}  // namespace

bool odKnotsWithoutControlPoint(const OdGeDoubleArray& knots, int degree, int count, int index,
                                OdGeDoubleArray& newKnots, int& newDegree) {
  const int m = static_cast<int>(knots.size());
  if (index < 0 || index >= count || degree < 1 || m < 2)
    return false;
  const int k = m - 2 * degree;
  int p = degree, length = m - 1;
  // With only degree + 1 points left there is no interior knot to give up, so the degree drops by
  // one and the list loses two entries, one at each end. Otherwise the degree stays and one knot
  // goes.
  if (k == 0 || count <= degree + 1) {
    p = degree - 1;
    length = m - 2;
  }
  // A degree 1 row of two points ends here, since degree 0 is no curve.
  if (p < 1 || length < 2)
    return false;
  newKnots.clear();
  if (k == 0) {
    for (int i = 0; i < length; ++i)
      newKnots.append(i < p ? knots[0] : knots[static_cast<unsigned>(p)]);
    newDegree = p;
    return true;
  }
  int skip;
  // Chooses the knot to leave out near the removed point. With degree 3, 6 points and knots 0 0 0
  // 0 1 2 3 3 3 3, k is 4: removing point 0 skips position 4 (knot 1), removing point 5 skips
  // position 3 - 2 + 4 = 5 (knot 2).
  if (index < 2)
    skip = p + 1;
  else if (index >= k - 1)
    skip = p - 2 + k;
  else
    skip = index < p ? p + index - 1 : p + index;
  for (int i = 0; i < p; ++i)
    newKnots.append(knots[0]);
  // Stopping at the wanted length also drops the last knot when the degree fell. For knots 0 0 0 0
  // 1 1 1 1 and point 0, p is 2, length 6 and skip 3, which gives 0 0 0 1 1 1: degree 2 with 3
  // points.
  for (int j = p; static_cast<int>(newKnots.size()) < length && j < m; ++j)
    if (j != skip)
      newKnots.append(knots[static_cast<unsigned>(j)]);
  if (static_cast<int>(newKnots.size()) != length)
    return false;
  newDegree = p;
  return true;
}

bool OdDbNurbSurface::getDegrees(int& uDegree, int& vDegree) const {
  return getDegreeInU(uDegree) == eOk && getDegreeInV(vDegree) == eOk;
}

bool OdDbNurbSurface::getNumberOfControlPoints(int& uCount, int& vCount) const {
  return getNumberOfControlPointsInU(uCount) == eOk && getNumberOfControlPointsInV(vCount) == eOk;
}

OdResult OdDbNurbSurface::get(int& uDegree, int& vDegree, bool& rational, int& uCount, int& vCount,
                              OdGePoint3dArray& controlPoints, OdGeDoubleArray& weights, OdGeKnotVector& uKnots,
                              OdGeKnotVector& vKnots) const {
  // The outputs are written only after the surface was found, so a failure leaves them as they
  // were. For a non-rational surface the weights still come back, all 1, and the whole set can be
  // passed to set again.
  Handle(Geom_BSplineSurface) surface = editableCopy(*this);
  if (surface.IsNull())
    return eInvalidInput;
  NetData net = netOf(surface);
  uDegree = net.uDegree;
  vDegree = net.vDegree;
  rational = net.rational;
  uCount = net.uCount;
  vCount = net.vCount;
  controlPoints = net.points;
  weights = net.weights;
  uKnots = OdGeKnotVector(net.uKnots, 1e-9);
  vKnots = OdGeKnotVector(net.vKnots, 1e-9);
  return eOk;
}

// Needs no existing B-spline, since the old face only lends its orientation. Sizes, knots and
// weights are checked by surfaceOf inside the commit; weights are ignored when rational is false.
OdResult OdDbNurbSurface::set(int uDegree, int vDegree, bool rational, int uCount, int vCount,
                              const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& weights,
                              const OdGeKnotVector& uKnots, const OdGeKnotVector& vKnots) {
  NetData net;
  net.uDegree = uDegree;
  net.vDegree = vDegree;
  net.rational = rational;
  net.uCount = uCount;
  net.vCount = vCount;
  net.points = controlPoints;
  net.weights = weights;
  net.uKnots = uKnots.asArray();
  net.vKnots = vKnots.asArray();
  return commitSurface(*this, [&] { return surfaceOf(net); });
}

// These queries read the stored surface, not the editable copy: the copy has been made
// non-periodic, so the periodic queries would be false for every surface. The value is left alone
// on failure.
#define QV_NURBS_QUERY(Name, Type, expression)         \
  OdResult OdDbNurbSurface::Name(Type& value) const {  \
    Handle(Geom_BSplineSurface) s = storedSurface(*this); \
    if (s.IsNull())                                    \
      return eInvalidInput;                            \
    value = (expression);                              \
    return eOk;                                        \
  }

QV_NURBS_QUERY(getDegreeInU, int, s->UDegree())
QV_NURBS_QUERY(getDegreeInV, int, s->VDegree())
QV_NURBS_QUERY(isRational, bool, s->IsURational() || s->IsVRational())
QV_NURBS_QUERY(isClosedInU, bool, s->IsUClosed())
QV_NURBS_QUERY(isClosedInV, bool, s->IsVClosed())
QV_NURBS_QUERY(isPeriodicInU, bool, s->IsUPeriodic())
QV_NURBS_QUERY(isPeriodicInV, bool, s->IsVPeriodic())
#undef QV_NURBS_QUERY

OdResult OdDbNurbSurface::getNumberOfControlPointsInU(int& count) const {
  // Counted on the non-periodic copy so that the number matches the net from get and the length of
  // getUKnots.
  Handle(Geom_BSplineSurface) surface = editableCopy(*this);
  if (surface.IsNull())
    return eInvalidInput;
  count = surface->NbUPoles();
  return eOk;
}

OdResult OdDbNurbSurface::getNumberOfControlPointsInV(int& count) const {
  Handle(Geom_BSplineSurface) surface = editableCopy(*this);
  if (surface.IsNull())
    return eInvalidInput;
  count = surface->NbVPoles();
  return eOk;
}

OdResult OdDbNurbSurface::getUKnots(OdGeKnotVector& knots) const {
  Handle(Geom_BSplineSurface) surface = editableCopy(*this);
  if (surface.IsNull())
    return eInvalidInput;
  knots = flatKnots(surface, true);
  return eOk;
}

OdResult OdDbNurbSurface::getVKnots(OdGeKnotVector& knots) const {
  Handle(Geom_BSplineSurface) surface = editableCopy(*this);
  if (surface.IsNull())
    return eInvalidInput;
  knots = flatKnots(surface, false);
  return eOk;
}

OdResult OdDbNurbSurface::getControlPointAt(int uIndex, int vIndex, OdGePoint3d& point) const {
  Handle(Geom_BSplineSurface) surface = editableCopy(*this);
  // The null test must stay first, as the pole counts are read through the handle. Indices start
  // at 0 and the kernel's at 1.
  if (surface.IsNull() || uIndex < 0 || vIndex < 0 || uIndex >= surface->NbUPoles() || vIndex >= surface->NbVPoles())
    return eInvalidInput;
  point = qvoda::fromPnt(surface->Pole(uIndex + 1, vIndex + 1));
  return eOk;
}

OdResult OdDbNurbSurface::getWeight(int uIndex, int vIndex, double& weight) const {
  Handle(Geom_BSplineSurface) surface = editableCopy(*this);
  if (surface.IsNull() || uIndex < 0 || vIndex < 0 || uIndex >= surface->NbUPoles() || vIndex >= surface->NbVPoles())
    return eInvalidInput;
  weight = surface->Weight(uIndex + 1, vIndex + 1);
  return eOk;
}

OdResult OdDbNurbSurface::evaluate(double u, double v, OdGePoint3d& point) const {
  Handle(Geom_BSplineSurface) surface = storedSurface(*this);
  if (surface.IsNull())
    return eInvalidInput;
  double u1 = 0, u2 = 0, v1 = 0, v2 = 0;
  surface->Bounds(u1, u2, v1, v2);
  // Negated so that a NaN parameter is refused. Parameters outside the range fail even on a
  // periodic surface; they are not wrapped into it.
  if (!(u >= u1 - 1e-9 && u <= u2 + 1e-9 && v >= v1 - 1e-9 && v <= v2 + 1e-9))
    return eInvalidInput;
  point = qvoda::fromPnt(surface->Value(u, v));
  return eOk;
}

OdResult OdDbNurbSurface::getParameterOfPoint(const OdGePoint3d& point, double& u, double& v) const {
  Handle(Geom_BSplineSurface) surface = storedSurface(*this);
  if (surface.IsNull())
    return eInvalidInput;
  try {
    GeomAPI_ProjectPointOnSurf projection(qvoda::toPnt(point), surface);
    // A point more than 1e-6 from its nearest projection counts as not on the surface. The number
    // of solutions is tested first because the kernel throws when asked for a distance it doesn't
    // have.
    if (projection.NbPoints() == 0 || projection.LowerDistance() > 1e-6)
      return eInvalidInput;
    projection.LowerDistanceParameters(u, v);
    return eOk;
  } catch (const Standard_Failure&) {
    return eInvalidInput;
  }
}

OdResult OdDbNurbSurface::InsertKnotAtU(double u) {
  return insertKnot(*this, u, true);
}

OdResult OdDbNurbSurface::InsertKnotAtV(double v) {
  return insertKnot(*this, v, false);
}

OdResult OdDbNurbSurface::InsertControlPointsAtU(double u, const OdGePoint3dArray& points,
                                                 const OdGeDoubleArray& weights) {
  return insertRow(*this, u, true, points, weights);
}

OdResult OdDbNurbSurface::InsertControlPointsAtV(double v, const OdGePoint3dArray& points,
                                                 const OdGeDoubleArray& weights) {
  return insertRow(*this, v, false, points, weights);
}

OdResult OdDbNurbSurface::RemoveControlPointsAtU(int uIndex) {
  return removeRow(*this, uIndex, true);
}

OdResult OdDbNurbSurface::RemoveControlPointsAtV(int vIndex) {
  return removeRow(*this, vIndex, false);
}

void OdDbNurbSurface::setShowCVHull(bool show) {
  assertWriteEnabled();
  m_showCVHull = show;
}

void OdDbNurbSurface::list() const {
  OdDbSurface::list();
  int uDegree = 0, vDegree = 0, uCount = 0, vCount = 0;
  if (!getDegrees(uDegree, vDegree) || !getNumberOfControlPoints(uCount, vCount))
    return;
  wchar_t text[160];
  swprintf(text, 160, L"\n  degree %d x %d  control points %d x %d%ls", uDegree, vDegree, uCount, vCount,
           m_showCVHull ? L"  control net shown" : L"");
  oddbHostApplicationServices()->print(text);
}

// The flag follows the base fields, and dwgInFields must read in the same order.
void OdDbNurbSurface::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbSurface::dwgOutFields(filer);
  filer->wrBool(m_showCVHull);
}

OdResult OdDbNurbSurface::dwgInFields(OdDbDwgFiler* filer) {
  OdResult result = OdDbSurface::dwgInFields(filer);
  m_showCVHull = filer->rdBool();
  return result;
}

// Previews the row that inserting a knot would add, working on a copy so the surface stays
// unchanged. With alongU the points run along u at a fixed v, so the knot goes in v, hence the
// negation below. Such a row, once edited, suits InsertControlPointsAtV at the same parameter.
OdResult getCvaddControlPoints(const OdDbNurbSurface* surface, double parameter, bool alongU,
                               OdGePoint3dArray& points, OdGeDoubleArray& weights) {
  if (!surface)
    return eInvalidInput;
  Handle(Geom_BSplineSurface) copy = editableCopy(*surface);
  if (copy.IsNull())
    return eInvalidInput;
  int row = -1;
  // There is no commit guard around this call, so kernel exceptions are caught here. They give a
  // modeling failure, while a refused parameter gives eInvalidInput.
  try {
    row = insertKnotRow(copy, parameter, !alongU);
  } catch (const Standard_Failure&) {
    return eGeneralModelingFailure;
  }
  if (row < 0)
    return eInvalidInput;
  points.clear();
  weights.clear();
  const int across = alongU ? copy->NbUPoles() : copy->NbVPoles();
  for (int a = 1; a <= across; ++a) {
    const int i = alongU ? a : row + 1;
    const int j = alongU ? row + 1 : a;
    points.append(qvoda::fromPnt(copy->Pole(i, j)));
    weights.append(copy->Weight(i, j));
  }
  return eOk;
}

OdResult isShowCVHull(const OdDbNurbSurface* surface, bool& show) {
  if (!surface)
    return eInvalidInput;
  show = surface->isShowCVHull();
  return eOk;
}

OdResult setShowCVHull(OdDbNurbSurface* surface, bool show) {
  if (!surface)
    return eInvalidInput;
  surface->setShowCVHull(show);
  return eOk;
}
