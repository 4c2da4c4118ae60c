// The drag of PYRAMID: the base by centre and radius (inscribed in or
// circumscribed about a circle) or by one edge, then the height by a
// distance, two points or an axis endpoint, optionally a top radius. Each
// stage sets the sampler and update that the jig calls.
#pragma once
#include "core/PyramidJigBase.h"
#include "oda/Db3dSolid.h"
#include "oda/GeMatrix3d.h"

class CTvPyramidJig : public PyramidJigBase<CTvPyramidJig> {
public:
  CTvPyramidJig();
  ~CTvPyramidJig() override;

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
  bool twoPointSecondStage = false;
  int heightMode = 1;
  OdGePoint3d computedCenter;
  OdGePoint3d directionPoint;
  OdGePoint3d lastRawPoint;
  bool rememberedRadiusUsed = false;
  bool calledFromLisp = false;

private:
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
