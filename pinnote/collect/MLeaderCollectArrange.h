// The geometry of MLEADERCOLLECT: copies of the collected block
// multileaders laid out as a column, a row or wrapped rows from a dragged
// top-left point, the leader lines of the last collected one hung on the
// group, and the write-back of the copies to the drawing.
#pragma once
#include <memory>
#include <vector>

#include "host/EdJig.h"
#include "oda/DbMLeader.h"

struct MLeaderCollectItem {
  // Copies the multileader and measures its content in its own plane.
  void measure(const OdDbObjectId& id);
  // Gives the multileader the copy's block position and leaders.
  void commitToDrawing() const;

  std::unique_ptr<OdDbMLeader> clone;
  OdDbObjectId drawingId;
  // Block position less the content's top-left corner, in the plane.
  double offsetX = 0, offsetY = 0, offsetZ = 0;
  double width = 0, height = 0;
};

// The preview: draws every copy; never in a drawing.
class CMLeadercollectPakEntity : public OdDbEntity {
public:
  enum Layout { kVertical = 0, kHorizontal = 1, kWrap = 2 };
  enum WrapMode { kByWidth = 0, kByNumber = 1 };

  void arrangeVertical(const OdGePoint3d& point);
  void arrangeHorizontal(const OdGePoint3d& point);
  void arrangeWrapped(const OdGePoint3d& point, int wrapMode, double wrapWidth, int wrapNumber);
  // Hangs the leader source's lines on the first item (lines coming from
  // the left of the box) or on the second (the others).
  void reattachLeaders(MLeaderCollectItem* first, MLeaderCollectItem* second, const OdGeExtents3d& box);

  std::unique_ptr<OdDbMLeader> leaderSource;
  std::vector<std::unique_ptr<MLeaderCollectItem>> items;

protected:
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  void subViewportDraw(OdGiViewportDraw* draw) const override;

private:
  // Moves the item's content so that its top-left corner lies on the UCS
  // point, without leader lines.
  void place(MLeaderCollectItem& item, const OdGePoint3d& topLeft);
};

class CMLeadercollectJig : public QvEdJig {
public:
  DragStatus sampler() override;
  bool update() override;
  OdDbEntity* entity() const override { return preview; }

  CMLeadercollectPakEntity* preview = nullptr;
  int layout = CMLeadercollectPakEntity::kHorizontal;
  int wrapMode = CMLeadercollectPakEntity::kByWidth;
  double wrapWidth = 0;
  int wrapNumber = 1;
  OdGePoint3d lastPoint;
};
