// The drag of WEDGE: a first corner or the centre, the other corner with
// the Cube and Length options, then width and height with 2Point. The
// preview is always the wedge itself; its three extents are signed along
// its own axes. The MESH command derives its mesh wedge from this jig.
#pragma once
#include "core/Tv3DJigBase.h"
#include "oda/Db3dSolid.h"
#include "oda/GeMatrix3d.h"

class CTvWedgeJig : public Tv3DJigBase {
public:
  enum Stage { kOtherCorner = 1, kCube = 2, kLength = 3, kWidth = 4, kHeight = 5, kTwoPoint = 6 };

  CTvWedgeJig();
  ~CTvWedgeJig() override;

  DragStatus sampler() override;
  bool update() override;
  OdDbEntity* entity() const override;
  virtual int createEntity();
  virtual int postEntity();
  virtual int runOtherCorner();
  virtual int runHeight();

  int runCube();
  int runLength();
  int runWidth();
  int runTwoPoint();
  int loadDefaults();
  int saveDefaults();
  // The placing matrix of the current extents; recomputes corner1 (centre
  // variant) or center (corner variant).
  void updateCoordSystem(OdGeMatrix3d& matrix);
  void sampleWidth();

  OdDb3dSolid* solid = nullptr;
  int isCenter = 0;
  int stage = 0;
  OdGePoint3d corner1;
  OdGePoint3d corner2;
  OdGePoint3d center;
  OdGePoint3d lengthPoint;
  OdGePoint3d heightPoint;
  OdGePoint3d twoPointFirst;
  OdGePoint3d twoPointSecond;
  double length = 0;
  double width = 0;
  double height = 0;
  bool twoPointPending = true;
  double defLength = 0;
  double defWidth = 0;
  double defHeight = 0;
  short savedAutosnap = 0;
  short savedOrtho = 0;
  OdGePoint3d ucsOrigin;
  OdGeVector3d ucsXAxis;
  OdGeVector3d ucsYAxis;
  OdGeVector3d ucsZAxis;
  bool calledFromLisp = false;
  double typedDistance = 0;
  bool lastPicked = false;
  OdGeVector3d xAxis;
  OdGeVector3d yAxis;
  OdGeVector3d zAxis;
  bool ucsAligned = false;

private:
  // A stage that ends well asks for its values to be remembered; they are
  // stored once the wedge has been posted.
  void rememberAfterPost();
  bool typedValue(double& v);
  void setStageAxes(const OdGePoint3d& end);
  friend int runWedgeJig(CTvWedgeJig& jig);
  bool m_remember = false;
  // The preview is made again only when what it shows changed.
  struct PreviewShape {
    double length, width, height;
    OdGeMatrix3d placement;
    bool operator==(const PreviewShape& other) const {
      return length == other.length && width == other.width && height == other.height &&
             placement.isEqualTo(other.placement, OdGeTol(0));
    }
  };
  PreviewShape m_preview{};
  bool m_previewBuilt = false;
};

// The whole WEDGE input on the jig: createEntity first, postEntity after
// input that ends with RTNORM. A host result code.
int runWedgeJig(CTvWedgeJig& jig);
