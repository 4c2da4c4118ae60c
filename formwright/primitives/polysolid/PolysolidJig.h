// The input of POLYSOLID. The start prompt sets the wall's height, width
// and justification or takes a curve to convert (the Object option); a
// start point begins a path that the user draws segment by segment. While
// drawing, the path is a temporary, invisible polyline in the drawing and
// the preview a copy of it; at the end the wall's cross-section is swept
// along the path in one go.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/EdJig.h"
#include "oda/DbPolyline.h"

class CQvPolysolidJig : public QvEdJig {
public:
  enum SegmentMode : int16_t { kLineMode = 0, kArcMode = 1, kFinish = 2 };
  enum Justification : int32_t { kLeft = 0, kCenter = 1, kRight = 2 };

  // The state after reaching a path vertex: the direction of travel there
  // and whether a straight segment (0, also the start) or an arc (1) led
  // to it.
  struct PLinePntStyle {
    double tangentAngle;
    int16_t type;
  };

  // The normal is the UCS Z axis, the tangent LASTANGLE (made positive).
  CQvPolysolidJig();
  // Releases the path and the preview.
  ~CQvPolysolidJig() override;

  DragStatus sampler() override;
  bool update() override;
  OdDbEntity* entity() const override { return m_preview; }

  // The start prompt and its options; OSMODE (from LISP), ELEVATION and
  // LASTPOINT (unless the result is RTNORM) are put back afterwards.
  int run();
  int askHeight();
  int askWidth();
  int askJustification();
  // The Object option: picks until a curve converts into a wall (RTNORM)
  // or the pick is cancelled (RTCAN).
  int selectObject();
  // RTNORM when the picked object can become a wall; otherwise the reason
  // is printed and RTERROR returned.
  int checkConvertible(const OdDbObjectId& id);
  // Sweeps the wall along the curve and posts it; the curve is erased
  // after a successful post when DELOBJ says so and its layer is unlocked.
  int convertCurve(const OdDbObjectId& id);
  // The wall's cross-section at the start of a path: a closed rectangle
  // standing on the path's plane, square to the tangent, lying right of
  // the path (Left), across it (Center) or left of it (Right). Null when
  // it can't be made; otherwise the caller's.
  OdDbPolyline* makeProfile(const OdGePoint3d& start, const OdGeVector3d& tangent) const;

  // The drawing of the path from its start point (in the path's
  // coordinate system) to the wall.
  int drawSegments(const OdGePoint3d& startEcs);
  int acceptLinePoint();
  int dragArc();
  int acceptArcPoint();
  int undoSegment();
  int closePath();
  // Erases the temporary path and deletes the preview.
  void releaseEntities();

private:
  int dragLine();
  // Enter ends the drawing: the wall is built from two vertices on, and
  // nothing is made with only the start point.
  int finishOnEnter();
  int buildWall();
  void setDrag(const wchar_t* prompt, const wchar_t* keywords, bool fromBase, int cursor, int controls);
  // The angle in the UCS plane from p to q (world points), in [0, 2 pi).
  double ucsAngle(const OdGePoint3d& p, const OdGePoint3d& q) const;
  // The point taken into the path's plane.
  OdGePoint3d atElevation(const OdGePoint3d& p) const;
  OdGePoint2d toEcs(const OdGePoint3d& p) const;
  OdGePoint3d vertex(unsigned index) const;
  unsigned numVertices() const { return m_path ? m_path->numVerts() : 0; }
  // The arc's bulge to the dragged point (0 when it makes no arc);
  // its included angle for a three-point arc.
  bool arcBulge(double& bulge);
  // Adds the vertex with the dragged bulge on the one before; refused
  // (7819) when the path would cross itself. The tangent then is the one
  // at the new vertex.
  void appendVertex(const OdGePoint3d& point, int16_t type);
  bool coincident();
  void setLastAngle(double angle);
  // Closes and opens the path again for write, visible or not.
  bool reopenPath(bool visible);
  void showJustification();

  OdDbObjectId m_pathId;
  OdDbPolyline* m_path = nullptr;
  OdDbPolyline* m_preview = nullptr;
  int16_t m_segmentMode = kLineMode;
  int16_t m_arcMode = 0;
  OdGeVector3d m_normal;
  OdGePoint3d m_startPoint;
  OdGePoint3d m_lastVertex;
  OdGePoint3d m_arcBase;
  OdGePoint3d m_dragged;
  OdGePoint2d m_draggedEcs;
  double m_bulge = 0;
  double m_elevation = 0;
  double m_arcAngle = 0;
  std::vector<PLinePntStyle> m_records;
  double m_height = 0;
  double m_width = 0;
  std::wstring m_justifyWord;
  int32_t m_justify = kCenter;
  double m_tangent = 0;
  std::wstring m_keywordList;
  int m_controls = 0;
  int m_cursorType = -1;
  bool m_fromBase = false;
};
