// The drag of PYRAMID: the base by centre and radius (inscribed in or
// circumscribed about a circle) or by one edge, then the height by a
// distance, two points or an axis endpoint, optionally a top radius. Each
// stage sets the sampler and update that the jig calls.
#pragma once
#include <functional>
#include <string>

#include "host/EdJig.h"
#include "oda/Db3dSolid.h"
#include "oda/GeMatrix3d.h"

class CTvPyramidJig : public QvEdJig {
public:
  using Sampler = DragStatus (CTvPyramidJig::*)();
  using Updater = bool (CTvPyramidJig::*)();

  CTvPyramidJig();
  ~CTvPyramidJig() override;

  DragStatus sampler() override;
  bool update() override;
  OdDbEntity* entity() const override { return previewSolid; }

  int run();
  int getBasePoint();
  int getSideCount();
  int dragBaseRadius();
  int dragHeight(bool afterTopRadius);
  int dragTwoPoints();
  int dragAxisEndpoint();
  int dragTopRadius();

  OdDb3dSolid* previewSolid = nullptr;
  OdGePoint3d basePoint;
  bool centerMode = true;
  bool circumscribed = true;
  std::wstring keywords;
  OdGeMatrix3d baseFrame;
  OdGeMatrix3d finalFrame;
  double radius = 0;
  double topRadius = 0;
  double height = 0.0001;
  short sides = 4;
  OdGePoint3d firstPoint;
  OdGePoint3d secondPoint;
  bool twoPointSecondStage = false;
  int heightMode = 1;
  double defHeight = 0;
  double defRadius = 0;
  double defTopRadius = 0;
  bool hasDefHeight = false;
  bool hasDefRadius = false;
  Sampler currentSampler = nullptr;
  Updater currentUpdate = nullptr;
  OdGePoint3d computedCenter;
  OdGePoint3d directionPoint;
  OdGePoint3d lastRawPoint;
  double previousHeight = 0;
  double alpha = 0;
  double edgeLength = 0;
  bool rememberedRadiusUsed = false;
  bool calledFromLisp = false;

private:
  void setAlpha();
  void setStage(Sampler sampler, Updater update);
  DragStatus sampleCenterRadius();
  bool updateCenterRadius();
  DragStatus sampleEdge();
  bool updateEdge();
  DragStatus sampleHeight();
  bool updateHeight();
  DragStatus sampleTwoPoints();
  bool updateTwoPoints();
  DragStatus sampleAxis();
  bool updateAxis();
  DragStatus sampleTopRadius();
  bool updateTopRadius();
  // The preview made anew with the current sizes; false when the modeller
  // can't make it.
  bool remakePreview(double previewHeight, double previewRadius);
  bool placePreview(const OdGeMatrix3d& frame);
  void saveDefaults();

  // The preview is made again only when its sizes change, and moved only
  // when its frame does.
  struct PreviewShape {
    double height, radius, topRadius;
    short sides;
    OdGeMatrix3d placement;
    bool sameSizes(const PreviewShape& other) const {
      return height == other.height && radius == other.radius && topRadius == other.topRadius &&
             sides == other.sides;
    }
  };
  PreviewShape m_preview{};
  bool m_previewBuilt = false;
};

// The side count remembered last (4 when none or fewer than 3 are); RTERROR
// without a store.
int loadPyramidSideCount();
// The first prompt of a pyramid: the base centre, or after Edge the first
// edge point (centreMode cleared); Sides runs askSides and asks again. The
// point comes back in world coordinates, LASTPOINT holding it as entered.
int getPyramidBasePoint(bool& centreMode, OdGePoint3d& point, const std::function<int()>& askSides);
// The current UCS axes, of unit length.
void ucsAxes(OdGeVector3d& x, OdGeVector3d& y, OdGeVector3d& z);
// "text <value>: " with the remembered value, or "text: " without one.
std::wstring appendDefaultPrompt(unsigned id, const wchar_t* text, double value, bool hasValue);
