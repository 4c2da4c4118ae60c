/*
 * Decides per entity class whether a profile can be extruded and builds the coordinate system
 * whose Z axis the extrusion follows. registerExtrudeProtocol() attaches one analyser object to
 * each class in kAttachments, keyed by g_protocolClass, and unregisterExtrudeProtocol() takes them
 * off again. An analyser first lets checkInto() fill the record's planarity and vector, then picks
 * the system from them. The vector is the plane's normal for a planar profile and the line's
 * direction for a linear one.
 */
#include "extrude/ExtrudeProtocol.h"

#include <cmath>
#include <vector>

#include "extrude/ExtrudeCmd.h"
#include "host/Ucs.h"
#include "oda/Db2dPolyline.h"
#include "oda/Db3dPolyline.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbEllipse.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"
#include "oda/DbRegion.h"
#include "oda/DbSpline.h"
#include "oda/DbSurface.h"
#include "oda/DbSweepOptions.h"
#include "oda/RxClass.h"

namespace {

// The protocol class; null whenever no EXTRUDE command object exists.
OdRxClass* g_protocolClass = nullptr;

const int kRefused = 3;

// The profile's system with Z along z and X by the arbitrary-axis rule.
void setSystemAlong(ExtrudeProfile& profile, const OdGePoint3d& origin, const OdGeVector3d& z) {
  // Crossing Z with X completes a right-handed system: Z (0,0,1) gives X (1,0,0) and Y (0,1,0).
  const OdGeVector3d x = z.perpVector();
  profile.system.setCoordSystem(origin, x, z.crossProduct(x), z);
}

// Runs the sweep check into the record: the check's result.
int checkInto(OdDbEntity* entity, ExtrudeProfile& profile, OdDbSweepOptions& options, OdGePoint3d& point) {
  // The check has to report a length, but the record has no use for it here.
  double length = 0;
  const int result = options.checkSweepCurve(entity, profile.planarity, point, profile.vector, profile.closed, length,
                                             true);
  return result;
}

// A line lying in the UCS plane extrudes along the UCS Z axis; otherwise
// along the square to it in its plane with the UCS axis it leans least on.
void linearSystem(ExtrudeProfile& profile, const OdGePoint3d& point) {
  const OdGeVector3d ucsN = ucsNormalVector(), d = profile.vector;
  // With d normalised, the product is the sine of the line's tilt out of the UCS plane, so the
  // tolerance doesn't depend on the line's length.
  if (std::fabs(ucsN.dotProduct(d.normal())) <= OdGeContext::gTol.equalVector()) {
    profile.system.setCoordSystem(point, ucsXDir(), ucsYDir(), ucsN);
    return;
  }
  // A line along the UCS normal leans towards neither X nor Y, so UCS X is simply chosen as the
  // extrusion axis.
  if (ucsN.isParallelTo(d)) {
    setSystemAlong(profile, point, ucsXDir());
    return;
  }
  // The components are compared in UCS terms; the zero origin keeps this a pure rotation.
  OdGeVector3d local = d;
  local.transformBy(OdGeMatrix3d().setCoordSystem(OdGePoint3d(), ucsXDir(), ucsYDir(), ucsN).inverse());
  const double dx = std::fabs(local.x), dy = std::fabs(local.y), dz = std::fabs(local.z);
  OdGeVector3d a;
  // The smallest component marks the axis the line leans on least: (1,2,3) takes X and (2,1,3)
  // takes Y. (3,2,1) falls through to the UCS normal, as do ties such as (3,1,1).
  if (dy >= dx && dz > dx) {
    a = ucsXDir();
  } else if (dx > dy && dz > dy) {
    a = ucsYDir();
  } else {
    // Z becomes the UCS normal less its part along the line, so it stays on the normal's side: d
    // (0.8,0,0.6) in the world UCS gives Z (-0.48,0,0.64).
    const OdGeVector3d x = d.crossProduct(ucsN);
    profile.system.setCoordSystem(point, x, d, x.crossProduct(d));
    return;
  }
  const OdGeVector3d n = d.crossProduct(a);
  OdGeVector3d z = -d.perpVector();
  // Removing the part along n leaves Z square to the line and in the plane of the line and a. If Z
  // is parallel to n nothing would remain to normalise, so it is kept as it is.
  if (!z.isParallelTo(n)) {
    const OdGeVector3d unitN = n.normal();
    z = (z - unitN * z.dotProduct(unitN)).normal();
  }
  setSystemAlong(profile, point, z);
}

// A polyline along a line: the UCS orientation when the line lies in the
// UCS plane, else square to the line.
void polylineLinearSystem(ExtrudeProfile& profile, const OdGePoint3d& point) {
  const OdGeVector3d ucsN = ucsNormalVector();
  if (std::fabs(ucsN.dotProduct(profile.vector.normal())) <= OdGeContext::gTol.equalVector())
    profile.system.setCoordSystem(point, ucsXDir(), ucsYDir(), ucsN);
  else
    setSystemAlong(profile, point, -profile.vector.perpVector());
}

class LinePE4ExtrudeCmd : public PE4ExtrudeCmd {
public:
  int analyseProfile(OdDbEntity* entity, ExtrudeProfile* profile) override {
    // The planarity is read only after the base analysis succeeds, and whatever result the check
    // gave is reported as 3.
    return PE4ExtrudeCmd::analyseProfile(entity, profile) != 0 || profile->planarity == OdDb::kNonPlanar ? kRefused
                                                                                                             : 0;
  }
};

// Serves both lightweight and 2D polylines. The flag changes only what a failed sweep check
// returns: its own result for a lightweight polyline, 3 for a 2D one.
class PolylinePE4ExtrudeCmd : public PE4ExtrudeCmd {
public:
  explicit PolylinePE4ExtrudeCmd(bool lightweight) : m_lightweight(lightweight) {}
  int analyseProfile(OdDbEntity* entity, ExtrudeProfile* profile) override {
    if (!entity || !profile)
      return kRefused;
    OdDbSweepOptions options;
    OdGePoint3d point;
    if (int result = checkInto(entity, *profile, options, point))
      return m_lightweight ? result : kRefused;
    if (profile->planarity == OdDb::kNonPlanar)
      return kRefused;
    if (profile->planarity == OdDb::kLinear)
      polylineLinearSystem(*profile, point);
    else
      setSystemAlong(*profile, point, profile->vector);
    return 0;
  }

private:
  bool m_lightweight;
};

class Poly3DPE4ExtrudeCmd : public PE4ExtrudeCmd {
public:
  int analyseProfile(OdDbEntity* entity, ExtrudeProfile* profile) override {
    auto* polyline = odrxCast<OdDb3dPolyline>(entity);
    if (!polyline || !profile)
      return kRefused;
    OdDbSweepOptions options;
    // Only this analyser asks the sweep check to look for intersections as well.
    options.setCheckIntersections(true);
    OdGePoint3d point;
    if (checkInto(entity, *profile, options, point) != 0)
      return kRefused;
    if (polyline->isClosed() && profile->planarity == OdDb::kPlanar &&
        polyline->polyType() != OdDb::k3dSimplePoly && !controlPointsSpanAPlane(*polyline))
      return kRefused;
    // Unlike the other polylines, a non-planar one is accepted here; having no normal of its own,
    // it takes the UCS normal as Z.
    if (profile->planarity == OdDb::kLinear)
      polylineLinearSystem(*profile, point);
    else
      setSystemAlong(*profile, point, profile->planarity == OdDb::kPlanar ? profile->vector : ucsNormalVector());
    return 0;
  }

private:
  // A spline-fit polyline's shape comes from its control vertices: they
  // must not all lie on one line.
  static bool controlPointsSpanAPlane(const OdDb3dPolyline& polyline) {
    std::vector<OdGePoint3d> points;
    for (const OdDbObjectId& id : polyline.vertexIds()) {
      OdDb3dPolylineVertex* vertex = nullptr;
      if (id.isErased() || oddbOpenObjectAs(vertex, id, OdDb::kForRead) != eOk)
        continue;
      const OdGePoint3d p = vertex->position();
      const bool fit = vertex->vertexType() == OdDb::k3dFitVertex;
      vertex->close();
      // Repeated positions are dropped so that no difference taken below is a zero vector, which
      // has no direction.
      bool seen = false;
      for (const OdGePoint3d& q : points)
        seen = seen || q.isEqualTo(p);
      if (!fit && !seen)
        points.push_back(p);
    }
    if (points.size() <= 2)
      return false;
    // Each further point is compared with the first direction, and opposite directions count as
    // parallel. (0,0,0), (1,0,0), (2,0,0) span no plane; with (0,1,0) as the third they do.
    const OdGeVector3d d0 = (points[0] - points[1]).normal();
    for (size_t i = 2; i < points.size(); ++i)
      if (!(points[0] - points[i]).normal().isParallelTo(d0))
        return true;
    return false;
  }
};

// The classes the extension is attached to, in order of registration.
struct Attachment {
  // Held as a function, so the class descriptor is fetched at registration and not while the table
  // is being initialised.
  OdRxClass* (*entityClass)();
  PE4ExtrudeCmd* (*make)();
};

template <class T>
PE4ExtrudeCmd* make() {
  return new T;
}

// make<T>() needs a default constructor, which the polyline analyser lacks because of its flag,
// hence this function and the next.
PE4ExtrudeCmd* makeLightweight() {
  return new PolylinePE4ExtrudeCmd(true);
}

PE4ExtrudeCmd* make2d() {
  return new PolylinePE4ExtrudeCmd(false);
}

const Attachment kAttachments[] = {
    {&OdDbSpline::desc, make<PE4ExtrudeCmd>},     {&OdDbLine::desc, make<LinePE4ExtrudeCmd>},
    {&OdDb3dPolyline::desc, make<Poly3DPE4ExtrudeCmd>}, {&OdDb2dPolyline::desc, make2d},
    {&OdDbArc::desc, make<PE4ExtrudeCmd>},        {&OdDbCircle::desc, make<PE4ExtrudeCmd>},
    {&OdDbEllipse::desc, make<PE4ExtrudeCmd>},    {&OdDbPolyline::desc, makeLightweight},
    {&OdDbRegion::desc, make<PE4ExtrudeCmd>},     {&OdDbSurface::desc, make<PE4ExtrudeCmd>},
};

}  // namespace

// Null outside registration, so a caller can't count on getting a class.
OdRxClass* PE4ExtrudeCmd::desc() {
  return g_protocolClass;
}

OdRxClass* PE4ExtrudeCmd::isA() const {
  return g_protocolClass;
}

int PE4ExtrudeCmd::analyseProfile(OdDbEntity* entity, ExtrudeProfile* profile) {
  if (!entity || !profile)
    return kRefused;
  OdDbSweepOptions options;
  OdGePoint3d point;
  if (int result = checkInto(entity, *profile, options, point))
    return result;
  // A non-planar profile isn't refused at this level; a class that can't take one has to override
  // this method, as the line's does.
  switch (profile->planarity) {
    case OdDb::kNonPlanar:
      setSystemAlong(*profile, point, ucsNormalVector());
      break;
    case OdDb::kPlanar:
      setSystemAlong(*profile, point, profile->vector);
      break;
    case OdDb::kLinear:
      linearSystem(*profile, point);
      break;
  }
  return 0;
}

void registerExtrudeProtocol() {
  if (!g_protocolClass)
    g_protocolClass = newOdRxClass(L"PE4ExtrudeCmd", OdRxObject::desc());
  // A newly made class has to be linked into the runtime class tree before it is used.
  odrxBuildClassHierarchy();
  try {
    for (const Attachment& attachment : kAttachments)
      attachment.entityClass()->addX(g_protocolClass, attachment.make());
  } catch (...) {
    // An extension that can't be made takes the ones before it along.
    unregisterExtrudeProtocol();
    throw;
  }
}

void unregisterExtrudeProtocol() {
  if (!g_protocolClass)
    return;
  // delX() hands back the detached object, which is freed here. After a registration that broke
  // off, the later classes have none, and deleting null does nothing.
  for (const Attachment& attachment : kAttachments)
    delete attachment.entityClass()->delX(g_protocolClass);
  // The class goes last because it is the key by which the extensions are found.
  deleteOdRxClass(g_protocolClass);
  g_protocolClass = nullptr;
}
