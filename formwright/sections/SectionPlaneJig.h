// Places a section object while the user drags it: through a second point
// from a first one (mode 1), or along a line drawn point by point (mode 2).
// Once the line is done the section is sized to the model, named, posted
// and made live.
#pragma once
#include "host/EdJig.h"
#include "oda/DbSection.h"
#include "oda/OdArray.h"

class ArxSectionPlaneJig : public QvEdJig {
public:
  enum Mode { kNotRun = 0, kThroughPoint = 1, kDrawnLine = 2 };

  // Mode 1 starts from the first point (UCS); mode 2 from no vertex.
  explicit ArxSectionPlaneJig(const OdGePoint3d& firstUcsPoint);
  ArxSectionPlaneJig();
  ~ArxSectionPlaneJig() override;

  void setHasExtents(bool hasExtents) { m_hasExtents = hasExtents; }
  void setBox(const OdGePoint3d& min, const OdGePoint3d& max) {
    m_boxMin = min;
    m_boxMax = max;
  }
  // The jig owns the section from here on.
  void setSection(OdDbSection* section) { m_section = section; }
  void setMode(Mode mode) { m_mode = mode; }
  void setSectionType(int type) { m_sectionType = type; }

  // 5100 with the posted section's id in id(); -5001 otherwise (the
  // section deleted).
  int run();
  OdDbObjectId id() const { return m_id; }

  DragStatus sampler() override;
  bool update() override;
  OdDbEntity* entity() const override { return m_section; }

private:
  int runThroughPoint();
  int runDrawnLine();
  int finishThroughPoint();
  int finishDrawnLine();
  // Sets the heights above and below the line from the model box.
  void computeHeights(double& above, double& below);
  // Whether the picked point lies on the side that turns the view round.
  bool reversesView(const OdGePoint3d& worldPoint) const;
  int nameAndPost();
  void dropSection();
  // Typed input read as a distance (true with the distance) or a point.
  bool typedDistance(const wchar_t* text, double& distance) const;
  bool typedPoint(const wchar_t* text, OdGePoint3d& worldPoint) const;
  void dropLastVertexAndRefuse();

  OdDbObjectId m_id;
  OdDbSection* m_section = nullptr;
  OdArray<OdGePoint3d> m_vertices;
  Mode m_mode = kNotRun;
  bool m_keepLast = false;
  bool m_vertexDropped = false;
  OdGePoint3d m_boxMin, m_boxMax;
  OdGePoint3d m_fixedPoint;
  OdGePoint3d m_firstPoint;
  bool m_accepted = true;
  bool m_hasExtents = false;
  bool m_snapped = false;
  int m_sectionType = 0;
};
