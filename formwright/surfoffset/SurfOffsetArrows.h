// SURFOFFSET's preview: at the offset markers of every selected surface or
// region an arrow shows where a positive offset goes, the mirrored arrow
// the other way (Flip), or both. The arrows keep their size on screen as
// the view zooms. The entity is transient: shown through the command
// context's transient graphics and never put in a drawing.
#pragma once
#include <memory>
#include <vector>

#include "oda/DbLine.h"
#include "oda/OdArray.h"

class CQvSurfOffsetArrowsEntity : public OdDbEntity {
public:
  enum Mode { kArrows = 0, kFlipped = 1, kBoth = 2 };

  // Makes the preview in the cell on the first object that gives markers
  // and adds that object's arrows; false only for no ids.
  static bool buildFor(std::unique_ptr<CQvSurfOffsetArrowsEntity>& cell, const OdArray<OdDbObjectId>& ids);
  // One arrow per marker, in the source's layer and colour; false (nothing
  // added) without a source, markers or equal numbers of points and
  // vectors.
  bool addArrows(const OdDbEntity* source, const OdGePoint3dArray& points, const OdArray<OdGeVector3d>& vectors);
  // Shows the arrows, the flipped ones or both and refreshes the transient
  // graphics: false without them or without arrows.
  bool setMode(int mode);
  // Places every arrow for the shaft length (0: the length it has).
  void updateGeometry(double length);

  int mode() const { return m_mode; }
  double arrowLength() const { return m_arrowLength; }

protected:
  bool subWorldDraw(OdGiWorldDraw*) const override { return false; }
  void subViewportDraw(OdGiViewportDraw* draw) const override;

private:
  // Head line 1, head line 2, shaft.
  struct Arrow {
    OdDbLine head1, head2, shaft;
  };
  using Entry = std::vector<Arrow>;

  static void takeDisplayProperties(OdDbLine& line, const OdDbEntity* source);
  void buildFlipped();

  std::vector<Entry> m_arrows;
  std::vector<Entry> m_flippedArrows;
  mutable OdGePoint2d m_pixelDensity;
  mutable double m_arrowLength = 0;
  int m_mode = kArrows;
};
