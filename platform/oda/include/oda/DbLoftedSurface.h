// A surface lofted through cross sections, guided by guide curves or
// running along a path.
#pragma once
#include "oda/DbLoftOptions.h"
#include "oda/DbSurface.h"

class QVODA_API OdDbLoftedSurface : public OdDbSurface {
  ODRX_DECLARE_MEMBERS(OdDbLoftedSurface);

public:
  // The loft through the cross sections in order (open or closed curves,
  // not mixed; closed ones give a surface without end caps), as the
  // options shape it. eInvalidInput for curves that checkLoftCurves
  // refuses or a closed loft of fewer than three sections,
  // eGeneralModelingFailure when the modeller fails; the surface stays as
  // it was on any failure. The options are not kept.
  OdResult createLoftedSurface(const OdArray<OdDbEntity*>& crossSections, const OdArray<OdDbEntity*>& guides,
                               OdDbEntity* path, const OdDbLoftOptions& loftOptions);
};
