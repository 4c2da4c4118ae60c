// CONVTOSURFACE: regions, 3D solids, 2D solids, 3D faces, traces, curves
// (with their thickness), polylines with width and meshes (faceted) become
// surfaces; the sources count as paths for DELOBJ.
#pragma once
#include "convert/ConvertObjectsCmd.h"

class OdDbPolyline;
class OdDbRegion;

class CQvConvtosurfaceCmd : public CQvConvertObjectsCmd {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"CONVTOSURFACECMD"; }

protected:
  OdDbObjectId convertObject(OdDbEntity* source) override;
  bool lastSelectedFirst() const override { return false; }
  bool sourcesAreProfiles() const override { return false; }

private:
  // The surface over the object, or (a thickness given) the object swept
  // along its normal by the thickness.
  static OdDbObjectId surfaceFrom(OdDbEntity* source, double thickness);
  // The area a polyline of the half width covers, or null.
  static OdDbRegion* bandRegion(const OdDbPolyline* polyline, double halfWidth);
};
