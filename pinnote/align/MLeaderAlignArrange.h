// The geometry of MLEADERALIGN: a preview entity holding a copy of every
// multileader being aligned, the three arrangements of those copies along
// a direction (distribute between two points, a fixed spacing, a
// projection onto a line), the direction jig that previews them, and the
// write-back of the copies to the drawing.
//
// Each leader line remembers on which side of the content it lay when the
// copy was made; when an arrangement moves the content across the line,
// the landing turns round and left or right text alignment is mirrored.
#pragma once
#include <memory>
#include <vector>

#include "host/EdJig.h"
#include "oda/DbMLeader.h"

struct MLeaderLeaderLineRecord {
  int lineIndex = 0;
  int leaderIndex = 0;
  // The line's second-last vertex lay on the far side of the content.
  bool farSide = false;
  OdGeVector3d doglegDirection;
};

// One multileader being aligned: its copy and where the copy's content
// sits relative to the point the arrangements place.
struct MLeaderAlignItem {
  // Copies the multileader (no copy for anything else) and records its
  // points and leader sides.
  void init(const OdDbObjectId& id);
  // Writes the copy's content position and leaders back to the multileader.
  void apply() const;

  double sortKey = 0;
  std::unique_ptr<OdDbMLeader> clone;
  OdDbObjectId source;
  OdDbMLeaderStyle::TextAlignmentType textAlignment = OdDbMLeaderStyle::kLeftAlignment;
  OdGePoint3d contentPosition;
  std::vector<std::unique_ptr<MLeaderLeaderLineRecord>> lines;
  OdGePoint3d referencePoint;
  OdGeVector3d contentOffset;
  // The text location under the mirrored alignment, from the reference
  // point (MText content only).
  OdGeVector3d textOffset;
};

// The preview: draws every copy; never in a drawing.
class CMLeaderComplexEntity : public OdDbEntity {
public:
  void addMLeader(const OdDbObjectId& id);
  void distribute(const OdGePoint3d& point);
  void arrangeWithSpacing(const OdGePoint3d& point, double spacing);
  void projectOntoDirection(const OdGePoint3d& point);
  void sortAlongDirection(const OdGePoint3d& point, bool ascending);
  void setCopiesVisible(bool visible);
  void applyAll() const;

  std::vector<std::unique_ptr<MLeaderAlignItem>> items;
  OdGePoint3d basePoint;

protected:
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  void subViewportDraw(OdGiViewportDraw* draw) const override;

private:
  // Whether the direction from the base point to the point climbs in the
  // current UCS (its angle lies in [0, pi]).
  bool climbs(const OdGePoint3d& point) const;
};

// Moves the copy so that the item's reference point lies on the point.
void placeAlignItem(OdDbMLeader* clone, const MLeaderAlignItem& item, const OdGePoint3d& point);

class CMLeaderAlignJig : public QvEdJig {
public:
  enum Mode { kDistribute = 0, kSpacing = 1, kProject = 2 };

  // Drags the direction from the base point; a normal end (or Enter) away
  // from the base point writes every copy back. The drag's status.
  DragStatus run(CMLeaderComplexEntity* complex, const OdGePoint3d& base, double value, int mode);
  DragStatus sampler() override;
  bool update() override;
  OdDbEntity* entity() const override { return m_complex; }

private:
  CMLeaderComplexEntity* m_complex = nullptr;
  OdGePoint3d m_basePoint, m_currentPoint, m_lastSample;
  int m_mode = -1;
  double m_value = 0;
};

// Whether the extents hold anything (largest at least smallest everywhere).
bool contentExtentsOf(const OdDbMLeader* leader, OdGeExtents3d& extents);
