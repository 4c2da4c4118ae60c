// Edge signatures: the defining geometry of a curve entity (point, line,
// circle, arc, ellipse, spline, 3D polyline), so that curves can be
// ordered and found equal within a tolerance without comparing entities.
// Signatures are plain heap objects owned by whoever holds them.
//
// The orders are tolerant: values within kSignatureTolerance of each other
// tie. Such an order is no strict weak order (ties don't chain), so it
// must never key a std::set or feed a sort; equality is found by a linear
// search (EdgeSignatureSet, SignaturePointSet).
#pragma once
#include <map>
#include <memory>
#include <vector>

#include "oda/GePoint3d.h"
#include "oda/GeVector3d.h"

class OdDbEntity;

constexpr double kSignatureTolerance = 1e-10;

// True when a orders before b: by x, then y, then z, each coordinate
// deciding only when it differs by the tolerance or more.
bool pointLess(const OdGePoint3d& a, const OdGePoint3d& b);
// The start or end angle of an arc or ellipse seen with the opposite normal.
double mirrorAngle(double angle);

// Points where those equal within the tolerance count once, kept in an
// order that is a strict weak one (coordinates snapped to the tolerance),
// so that two sets of the same points list them alike.
class SignaturePointSet {
public:
  // False (and nothing added) when an equal point is already there.
  bool insert(const OdGePoint3d& point);
  const std::vector<OdGePoint3d>& points() const { return m_points; }
  size_t size() const { return m_points.size(); }

private:
  std::vector<OdGePoint3d> m_points;
};

class CTvSimpleGraphBase {
public:
  explicit CTvSimpleGraphBase(int kind) : m_kind(kind) {}
  virtual ~CTvSimpleGraphBase() = default;
  CTvSimpleGraphBase(const CTvSimpleGraphBase&) = delete;
  CTvSimpleGraphBase& operator=(const CTvSimpleGraphBase&) = delete;

  // Takes the geometry of an entity of the signature's class; false for
  // an entity of another class.
  virtual bool initFrom(const OdDbEntity* entity) = 0;
  // True when this signature orders before the other; false for a
  // signature of another kind.
  virtual bool isLess(const CTvSimpleGraphBase& other) const = 0;
  // Adds the signature's characteristic points.
  virtual void collectPoints(SignaturePointSet& points) const = 0;

  int kind() const { return m_kind; }
  // Neither orders before the other (and both are of one kind).
  bool isEqual(const CTvSimpleGraphBase& other) const {
    return m_kind == other.m_kind && !isLess(other) && !other.isLess(*this);
  }

private:
  int m_kind;
};

class CTvSimpleGraphPoint : public CTvSimpleGraphBase {
public:
  CTvSimpleGraphPoint() : CTvSimpleGraphBase(0) {}
  bool initFrom(const OdDbEntity* entity) override;
  bool isLess(const CTvSimpleGraphBase& other) const override;
  void collectPoints(SignaturePointSet& points) const override;

private:
  OdGePoint3d m_position;
};

class CTvSimpleGraphLine : public CTvSimpleGraphBase {
public:
  CTvSimpleGraphLine() : CTvSimpleGraphBase(1) {}
  bool initFrom(const OdDbEntity* entity) override;
  bool isLess(const CTvSimpleGraphBase& other) const override;
  void collectPoints(SignaturePointSet& points) const override;

private:
  // start never orders after end.
  OdGePoint3d m_start, m_end;
};

class CTvSimpleGraph3DPolyLine : public CTvSimpleGraphBase {
public:
  CTvSimpleGraph3DPolyLine() : CTvSimpleGraphBase(2) {}
  bool initFrom(const OdDbEntity* entity) override;
  bool isLess(const CTvSimpleGraphBase& other) const override;
  void collectPoints(SignaturePointSet& points) const override;

private:
  SignaturePointSet m_vertices;
};

class CTvSimpleGraphCircle : public CTvSimpleGraphBase {
public:
  CTvSimpleGraphCircle() : CTvSimpleGraphBase(3) {}
  bool initFrom(const OdDbEntity* entity) override;
  bool isLess(const CTvSimpleGraphBase& other) const override;
  void collectPoints(SignaturePointSet& points) const override;

private:
  OdGePoint3d m_center;
  double m_radius = 0;
};

class CTvSimpleGraphArc : public CTvSimpleGraphBase {
public:
  CTvSimpleGraphArc() : CTvSimpleGraphBase(4) {}
  bool initFrom(const OdDbEntity* entity) override;
  bool isLess(const CTvSimpleGraphBase& other) const override;
  void collectPoints(SignaturePointSet& points) const override;

private:
  OdGePoint3d m_center, m_start, m_end;
  OdGeVector3d m_normal;
  double m_startAngle = 0, m_endAngle = 0, m_radius = 0;
};

class CTvSimpleGraphEllipse : public CTvSimpleGraphBase {
public:
  CTvSimpleGraphEllipse() : CTvSimpleGraphBase(5) {}
  bool initFrom(const OdDbEntity* entity) override;
  bool isLess(const CTvSimpleGraphBase& other) const override;
  void collectPoints(SignaturePointSet& points) const override;

private:
  OdGePoint3d m_center;
  OdGeVector3d m_normal;
  double m_startAngle = 0, m_endAngle = 0, m_radiusRatio = 0;
  OdGeVector3d m_majorAxis, m_minorAxis;
};

// Keeps its own copy of the spline's points, so it stays valid after the
// spline is gone.
class CTvSimpleGraphSPLine : public CTvSimpleGraphBase {
public:
  CTvSimpleGraphSPLine() : CTvSimpleGraphBase(7) {}
  bool initFrom(const OdDbEntity* entity) override;
  bool isLess(const CTvSimpleGraphBase& other) const override;
  void collectPoints(SignaturePointSet& points) const override;

private:
  std::vector<OdGePoint3d> m_controlPoints, m_fitPoints;
};

// The signature of a point, line, circle, arc, ellipse, spline or 3D
// polyline (tested in that order), its kind number written to kind; null
// (kind unchanged) for any other entity. The caller owns it.
std::unique_ptr<CTvSimpleGraphBase> createSimpleGraph(const OdDbEntity* entity, int& kind);

// Signatures by kind, each kept once: equality within the tolerance is
// found by a linear search of the signature's kind.
class EdgeSignatureSet {
public:
  // False (and the signature dropped) when an equal one is there.
  bool insert(std::unique_ptr<CTvSimpleGraphBase> signature);
  void clear() { m_byKind.clear(); }

private:
  std::map<int, std::vector<std::unique_ptr<CTvSimpleGraphBase>>> m_byKind;
};
