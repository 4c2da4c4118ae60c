// What an entity draws into: the graphics system hands a world draw (and
// a viewport draw) to each entity it shows. The drawables here are
// entities; a drawing context records or renders what it is given.
#pragma once
#include <cstdint>

#include "oda/CmColor.h"
#include "oda/DbObjectId.h"
#include "oda/GeMatrix3d.h"
#include "oda/GePoint2d.h"

class OdDbEntity;

enum OdGiFillType : int32_t { kOdGiFillAlways = 1, kOdGiFillNever = 2 };

// The look of what is drawn next. Contexts that keep no look ignore it.
class QVODA_API OdGiSubEntityTraits {
public:
  virtual ~OdGiSubEntityTraits() = default;
  virtual void setColor(int16_t /*colorIndex*/) {}
  virtual void setTrueColor(const OdCmEntityColor& /*color*/) {}
  virtual void setLineType(const OdDbObjectId& /*linetype*/) {}
  virtual void setLineTypeScale(double /*scale*/) {}
  virtual void setFillType(OdGiFillType /*fillType*/) {}
  // Alpha from 0 (clear) to 255 (opaque).
  virtual void setTransparency(uint8_t /*alpha*/) {}
};

// The viewport being drawn: how large a drawing unit shows at a point.
class QVODA_API OdGiViewport {
public:
  virtual ~OdGiViewport() = default;
  // Pixels per drawing unit in x and y at the point; a context without a
  // view answers 1 and 1.
  virtual void getNumPixelsInUnitSquare(const OdGePoint3d& point, OdGePoint2d& pixelDensity) const;
};

class QVODA_API OdGiGeometry {
public:
  virtual ~OdGiGeometry() = default;
  // Everything drawn until the matching pop is placed by the transform
  // (after those pushed before it).
  virtual void pushModelTransform(const OdGeMatrix3d& transform) = 0;
  virtual void popModelTransform() = 0;
  // Draws another entity (it draws itself into this geometry).
  virtual bool draw(const OdDbEntity* drawable) = 0;
  // A circle; a context that records only entities ignores it.
  virtual void circle(const OdGePoint3d&, double, const OdGeVector3d&) {}
  // Line segments through the points in order; the normal (may be null)
  // and the marker are kept for picking.
  virtual void polyline(int32_t /*count*/, const OdGePoint3d* /*points*/, const OdGeVector3d* /*normal*/ = nullptr,
                        int64_t /*baseSubEntMarker*/ = -1) {}
};

class QVODA_API OdGiCommonDraw {
public:
  virtual ~OdGiCommonDraw() = default;
  virtual OdGiGeometry& rawGeometry() const = 0;
  // True when the drawing is to stop early (the user moved on).
  virtual bool regenAbort() const = 0;
  // The look of what is drawn next; contexts without looks give one that
  // ignores every setting.
  virtual OdGiSubEntityTraits& subEntityTraits() const;
};

class QVODA_API OdGiWorldDraw : public OdGiCommonDraw {
public:
  OdGiGeometry& geometry() const { return rawGeometry(); }
};

class QVODA_API OdGiViewportDraw : public OdGiCommonDraw {
public:
  OdGiGeometry& geometry() const { return rawGeometry(); }
  // The viewport drawn into; contexts without a view give one of one
  // pixel per unit.
  virtual OdGiViewport& viewport() const;
};
