// The angles of REVOLVE: the revolution angle (and on request the start
// angle) dragged over a preview of the results, with Reverse and, under
// surface associativity, an angle from an expression.
#pragma once
#include <memory>
#include <vector>

#include "host/EdJig.h"
#include "oda/DbSubentId.h"
#include "oda/GeMatrix3d.h"

struct RevolveProfile;

// One profile curve that passed the modeller's check, previewed as a solid
// or a surface.
struct RevolvePreviewItem {
  OdDbObjectId objectId;
  OdDbFullSubentPath path;
  std::unique_ptr<OdDbEntity> result;  // rebuilt on every update, never posted
  // A loose entity of the profile, or its object opened for read here.
  OdDbEntity* source = nullptr;
  bool sourceOpened = false;
  bool valid = true;
  bool solid = false;
};

// The preview: the revolved results, or during the start angle the
// profiles turned to it.
class CQvRevolveEntity : public OdDbEntity {
public:
  ~CQvRevolveEntity() override;
  void setItems(const std::vector<RevolvePreviewItem*>& items);
  // Revolves every valid item; the first pass drops the items that fail and
  // keeps an invisible solid with the revolution recorded for the angle
  // plane.
  void build(const OdGePoint3d& axisPoint, const OdGeVector3d& axisDir, double startAngle, double revAngle,
             bool firstPass);
  // Turns the profile copies to the start angle.
  void turnClones(double startAngle, const OdGePoint3d& basePoint, const OdGeVector3d& axisDir);
  // The axis point recorded for the last item and a point of its profile.
  bool axisAndProfilePoint(const OdGePoint3d& jigAxisPoint, const OdGeVector3d& axisDir, OdGePoint3d& axisPoint,
                           OdGePoint3d& profilePoint) const;
  bool nothingToPreview() const { return m_nothingToPreview; }
  void setDrawResults(bool draw) { m_drawResults = draw; }
  bool drawResults() const { return m_drawResults; }
  const std::vector<OdDbEntity*>& clones() const { return m_clones; }

protected:
  bool subWorldDraw(OdGiWorldDraw* draw) const override;

private:
  std::vector<RevolvePreviewItem*> m_items;
  std::vector<OdDbEntity*> m_clones;
  bool m_nothingToPreview = false;
  bool m_drawResults = true;
  OdGeMatrix3d m_inverseTurn;
  OdDbObjectId m_temporarySolid;
};

class RevolveJig : public QvEdJig {
public:
  RevolveJig(const OdGePoint3d& axisPoint, const OdGeVector3d& axisDir);
  ~RevolveJig() override;

  // 0 (normal) or -1 (Enter: a whole turn) on success.
  int run(const std::vector<RevolvePreviewItem*>& items);
  double startAngle() const { return m_startAngle; }
  double revolutionAngle() const { return m_revAngle; }
  const OdGeVector3d& axisDirection() const { return m_axisDir; }

  DragStatus sampler() override;
  bool update() override;
  OdDbEntity* entity() const override { return m_preview.get(); }

private:
  int revolutionAnglePrompt(bool startGiven);
  int startAnglePrompt();
  int expressionAngle(int& status);
  void computeAnglePlane();
  void setProfilesVisible(bool visible);
  // The typed angle after a normal end, with the limits of its mode.
  bool typedAngle(bool revolution, double& angle);

  std::unique_ptr<CQvRevolveEntity> m_preview;
  std::vector<RevolvePreviewItem*> m_items;
  int m_inputMode = 0;  // 0 revolution angle, 1 start angle
  OdGePoint3d m_basePoint;
  OdGePoint3d m_axisPoint;
  OdGeVector3d m_axisDir;
  double m_startAngle = 0;
  double m_revAngle = 0;
  bool m_reversed = false;
  OdGeMatrix3d m_savedUcs;
  bool m_anglePlaneSet = false;
  int m_orthoOrSnap = 0;
};

// Makes the preview items of the profiles (RTNORM with at least one, else
// RTERROR); objects opened for them stay open until releasePreviewItems.
int buildPreviewItems(const std::vector<std::unique_ptr<RevolveProfile>>& profiles, bool solidMode,
                      const OdGePoint3d& axisPoint, const OdGeVector3d& axisDir,
                      std::vector<std::unique_ptr<RevolvePreviewItem>>& items);
void releasePreviewItems(std::vector<std::unique_ptr<RevolvePreviewItem>>& items);
// Whether a curve that passed the check becomes a solid in the mode.
bool revolvesToSolid(bool solidMode, bool closed, bool endPointsOnAxis, bool planar);
