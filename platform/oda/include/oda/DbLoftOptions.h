// How cross sections are lofted into a solid or surface, and the checks of
// the curves a loft is given.
#pragma once
#include <cmath>

#include "oda/DbEntity.h"
#include "oda/OdArray.h"

class QVODA_API OdDbLoftOptions {
public:
  // Where the loft leaves its cross sections square to their planes: none
  // (ruled or smooth), the first, the last, both ends, all of them; or the
  // ends leave at the draft angles and magnitudes.
  enum NormalOption : int32_t {
    kNoNormal = 0,
    kFirstNormal = 1,
    kLastNormal = 2,
    kEndsNormal = 3,
    kAllNormal = 4,
    kUseDraftAngles = 5
  };

  // Draft angles (radians) measured from the section's plane, pi/2 being
  // square to it; magnitudes say how far the surface keeps that direction.
  double draftStart() const { return m_draftStart; }
  void setDraftStart(double angle) { m_draftStart = angle; }
  double draftEnd() const { return m_draftEnd; }
  void setDraftEnd(double angle) { m_draftEnd = angle; }
  double draftStartMag() const { return m_draftStartMag; }
  void setDraftStartMag(double magnitude) { m_draftStartMag = magnitude; }
  double draftEndMag() const { return m_draftEndMag; }
  void setDraftEndMag(double magnitude) { m_draftEndMag = magnitude; }
  bool noTwist() const { return m_noTwist; }
  void setNoTwist(bool value) { m_noTwist = value; }
  bool alignDirection() const { return m_alignDirection; }
  void setAlignDirection(bool value) { m_alignDirection = value; }
  bool simplify() const { return m_simplify; }
  void setSimplify(bool value) { m_simplify = value; }
  // A closed loft runs from the last cross section back to the first.
  bool closed() const { return m_closed; }
  void setClosed(bool value) { m_closed = value; }
  bool ruled() const { return m_ruled; }
  void setRuled(bool value) { m_ruled = value; }
  NormalOption normal() const { return m_normal; }
  void setNormal(NormalOption value) { m_normal = value; }

  // Takes the options from the host's LOFTNORMALS, LOFTPARAM, LOFTANG1,
  // LOFTANG2, LOFTMAG1 and LOFTMAG2; eNotApplicable, the options as they
  // were, when the host answers for none of them.
  OdResult setOptionsFromSysvars();

  // eOk when the entities can be the cross sections of one loft: at least
  // two; bounded curves of some length, or regions and surfaces of one
  // loop; points only at either end and not both. allOpen and allClosed
  // say whether every curve is open or every one closed (both false when
  // they are mixed, which no loft takes), allPlanar whether every curve
  // lies in a plane. eInvalidInput otherwise. The headless host shows no
  // messages.
  OdResult checkCrossSectionCurves(const OdArray<OdDbEntity*>& crossSections, bool& allOpen, bool& allClosed,
                                   bool& allPlanar, bool displayErrorMessages = false) const;
  // eOk when every guide is a bounded curve of some length.
  OdResult checkGuideCurves(const OdArray<OdDbEntity*>& guides, bool displayErrorMessages = false) const;
  // eOk when the entity is a bounded curve of some length.
  OdResult checkPathCurve(OdDbEntity* path, bool displayErrorMessages = false) const;
  // The cross sections checked as above, the guides (each touching every
  // cross section, no point sections) or the path; a loft takes guides or
  // a path, not both.
  OdResult checkLoftCurves(const OdArray<OdDbEntity*>& crossSections, const OdArray<OdDbEntity*>& guides,
                           OdDbEntity* path, bool& allOpen, bool& allClosed, bool& allPlanar,
                           bool displayErrorMessages = false) const;

private:
  double m_draftStart = M_PI / 2;
  double m_draftEnd = M_PI / 2;
  double m_draftStartMag = 0;
  double m_draftEndMag = 0;
  bool m_noTwist = true;
  bool m_alignDirection = true;
  bool m_simplify = true;
  bool m_closed = false;
  bool m_ruled = false;
  NormalOption m_normal = kNoNormal;
};
