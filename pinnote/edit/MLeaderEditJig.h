// Drags the next point of a leader line being added to a multileader's
// copy: the line's first vertex follows the cursor, with the style's angle
// steps, and the first point decides the new leader's landing side and
// length.
#pragma once
#include "host/EdJig.h"
#include "oda/DbMLeader.h"

class CMLeaderEditJig : public QvEdJig {
public:
  // The copy being edited, the new leader and line, and where the content
  // stood before the leader was added: the drag status (1 for Remove).
  DragStatus run(OdDbMLeader* clone, int leaderIndex, int lineIndex, const OdGePoint3d& contentReference);

  DragStatus sampler() override;
  bool update() override;
  OdDbEntity* entity() const override { return m_leader; }

private:
  void placeFirstPoint();

  OdDbMLeader* m_leader = nullptr;
  int m_leaderIndex = 0, m_lineIndex = 0;
  OdGePoint3d m_lastPoint, m_basePoint, m_contentReference;
  double m_firstAngle = 0, m_secondAngle = 0;
  int m_maxPoints = 0;
};
