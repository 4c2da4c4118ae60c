// What an entity draws into: the graphics system hands a world draw (and
// a viewport draw) to each entity it shows. The drawables here are
// entities; a drawing context records or renders what it is given.
#pragma once
#include "oda/GeMatrix3d.h"

class OdDbEntity;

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
  // A line through the points in order.
  virtual void polyline(int, const OdGePoint3d*) {}
};

class QVODA_API OdGiCommonDraw {
public:
  virtual ~OdGiCommonDraw() = default;
  virtual OdGiGeometry& rawGeometry() const = 0;
  // True when the drawing is to stop early (the user moved on).
  virtual bool regenAbort() const = 0;
};

class QVODA_API OdGiWorldDraw : public OdGiCommonDraw {
public:
  OdGiGeometry& geometry() const { return rawGeometry(); }
};

class QVODA_API OdGiViewportDraw : public OdGiCommonDraw {
public:
  OdGiGeometry& geometry() const { return rawGeometry(); }
};
