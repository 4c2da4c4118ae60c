// A raster image: a picture of an image definition placed by an origin and
// the vectors of its bottom and left edges, optionally clipped.
#pragma once
#include <vector>

#include "oda/DbEntity.h"

#define ODDB_RASTER_IMAGE_FIELDS(X)                                             \
  X(OdDbObjectId, imageDefId, setImageDefId, OdDbObjectId())                    \
  X(OdDbObjectId, reactorId, setReactorId, OdDbObjectId())                      \
  X(OdGePoint3d, origin, setOrigin, OdGePoint3d())                              \
  X(OdGeVector3d, uVector, setUVector, OdGeVector3d::kXAxis)                    \
  X(OdGeVector3d, vVector, setVVector, OdGeVector3d::kYAxis)                    \
  X(int8_t, brightness, setBrightness, 50)                                      \
  X(int8_t, contrast, setContrast, 50)                                          \
  X(int8_t, fade, setFade, 0)                                                   \
  X(int32_t, displayOptions, setDisplayOptions, OdDbRasterImage::kShow)         \
  X(bool, isClipped, setClipped, false)                                         \
  X(OdDbRasterImage::ClipBoundaryType, clipBoundaryType, setClipBoundaryType, OdDbRasterImage::kRect) \
  X(std::vector<OdGePoint2d>, clipBoundary, setClipBoundary, std::vector<OdGePoint2d>())

class QVODA_API OdDbRasterImage : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbRasterImage);

public:
  enum ImageDisplayOpt : int32_t { kShow = 1, kShowUnAligned = 2, kClip = 4, kTransparent = 8 };
  enum ClipBoundaryType : int32_t { kInvalid = 0, kRect = 1, kPoly = 2 };

  ODDB_RASTER_IMAGE_FIELDS(ODDB_DECLARE_FIELD)

public:
  void getOrientation(OdGePoint3d& origin, OdGeVector3d& u, OdGeVector3d& v) const;
  bool setOrientation(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v);
  bool isSetDisplayOpt(ImageDisplayOpt option) const { return (m_displayOptions & option) != 0; }
  void setDisplayOpt(ImageDisplayOpt option, bool on);
  // The image's size in pixels, from its definition; zero when the
  // definition can't be read.
  OdGeVector2d imageSize(bool cachedValue = false) const;
  // Drawing units per pixel along the two edges; the edge lengths when the
  // image has no size in pixels.
  OdGeVector2d scale() const;
  // The frame's corners in world coordinates, the first repeated to close
  // it: origin, origin+u, origin+u+v, origin+v, origin.
  OdResult getVertices(std::vector<OdGePoint3d>& vertices) const;

  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  bool isPlanar() const override { return true; }
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
