// The ways of giving the base of a cone or cylinder: centre and radius,
// three points, two diameter ends, two tangent objects and a radius, and
// ellipses by axis endpoints or by centre.
#pragma once
#include "primitives/cone/ConeJig.h"

// Takes its centre ready made, so the caller must have that point before this jig can be built.
class CTVConeJigCenter : public CTVConeJigBase {
public:
  CTVConeJigCenter(int isCylinder, int isMesh, const OdGePoint3d& center);
  DragStatus sampler() override;
  int acquireBase() override;

  // A new jig starts at 0. Variants with a stage each declare their own, so the same number need
  // not mean the same step in another one.
  int stage = 0;

private:
  int runRadius();
  int runDiameter();
};

// Also replaces the height sampling, placement and height input of the base class, so a change to
// those in CTVConeJigBase must be checked against the overrides here.
class CTVConeJigThreePoint : public CTVConeJigBase {
public:
  CTVConeJigThreePoint(int isCylinder, int isMesh) : CTVConeJigBase(isCylinder, isMesh) {}
  DragStatus sampler() override;
  int acquireBase() override;
  void sampleHeight() override;
  void updatePlacement() override;
  void prepareHeightInput() override;
  void fitCircle();

  int stage = 0;
  OdGePoint3d firstPoint;
  OdGePoint3d secondPoint;
  OdGePoint3d thirdPoint;
};

class CTVConeJigTwoPoint : public CTVConeJigBase {
public:
  CTVConeJigTwoPoint(int isCylinder, int isMesh) : CTVConeJigBase(isCylinder, isMesh) {}
  DragStatus sampler() override;
  int acquireBase() override;

  int stage = 0;
  OdGePoint3d firstPoint;
  OdGePoint3d secondPoint;
};

// Declares no sampler, so a drag on this variant goes through the inherited one.
class CTVConeJigTangencyPoint : public CTVConeJigBase {
public:
  CTVConeJigTangencyPoint(int isCylinder, int isMesh) : CTVConeJigBase(isCylinder, isMesh) {}
  int acquireBase() override;
};

class CTVConeJigEllipsePoint : public CTVConeJigBase {
public:
  // The first axis end is fixed at construction; the other two ends are default points until the
  // jig fills them.
  CTVConeJigEllipsePoint(int isCylinder, int isMesh, const OdGePoint3d& firstAxisEnd);
  DragStatus sampler() override;
  int acquireBase() override;
  void sampleHeight() override;
  void updatePlacement() override;

  OdGePoint3d firstAxisEnd;
  OdGePoint3d otherAxisEnd;
  OdGePoint3d secondAxisEnd;
  int stage = 0;
};

// The one variant here that overrides the loading and saving of defaults.
class CTVConeJigEllipseCenterPoint : public CTVConeJigBase {
public:
  CTVConeJigEllipseCenterPoint(int isCylinder, int isMesh) : CTVConeJigBase(isCylinder, isMesh) {}
  DragStatus sampler() override;
  int acquireBase() override;
  int loadDefaults() override;
  int saveDefaults() override;
  void updatePlacement() override;

  int stage = 0;
  double defEllipseRadius = 0;
  OdGePoint3d secondAxisEnd;
};

bool isCollinear3(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3);
