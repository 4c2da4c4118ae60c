#pragma once
#include <vector>

#include "oda/DbFields.h"
#include "oda/DbObject.h"
#include "oda/DbSubentId.h"
#include "oda/GeExtents3d.h"
#include "oda/GeKnotVector.h"
#include "oda/GeMatrix3d.h"
#include "oda/GePlane.h"
#include "oda/OdString.h"

class OdGiWorldDraw;
class OdGiViewportDraw;

// The number the entity's drawing tags a face or edge with, so that a pick
// names the sub-entity under it.
typedef int64_t OdGsMarker;
typedef OdArray<OdGsMarker> OdGsMarkerArray;

namespace OdDb {
// Line weights in hundredths of a millimetre, or by layer, block, default.
enum LineWeight : int32_t {
  kLnWt000 = 0, kLnWt005 = 5, kLnWt009 = 9, kLnWt013 = 13, kLnWt015 = 15, kLnWt018 = 18, kLnWt020 = 20,
  kLnWt025 = 25, kLnWt030 = 30, kLnWt035 = 35, kLnWt040 = 40, kLnWt050 = 50, kLnWt053 = 53, kLnWt060 = 60,
  kLnWt070 = 70, kLnWt080 = 80, kLnWt090 = 90, kLnWt100 = 100, kLnWt106 = 106, kLnWt120 = 120,
  kLnWt140 = 140, kLnWt158 = 158, kLnWt200 = 200, kLnWt211 = 211,
  kLnWtByLayer = -1, kLnWtByBlock = -2, kLnWtByLwDefault = -3
};
enum Visibility : int32_t { kVisible = 0, kInvisible = 1 };
enum Planarity : int32_t { kNonPlanar = 0, kPlanar = 1, kLinear = 2 };
// Which operands an intersection takes as they are and which extended.
enum Intersect : int32_t { kOnBothOperands = 0, kExtendThis = 1, kExtendArg = 2, kExtendBoth = 3 };
}  // namespace OdDb

// What every entity carries besides its geometry.
#define ODDB_ENTITY_FIELDS(X)                                    \
  X(OdDbObjectId, linetypeId, setLinetype, OdDbObjectId())       \
  X(double, linetypeScale, setLinetypeScale, 1.0)                \
  X(OdDb::LineWeight, lineWeight, setLineWeight, OdDb::kLnWtByLayer) \
  X(OdDbObjectId, materialId, setMaterial, OdDbObjectId())       \
  X(OdDb::Visibility, visibility, setVisibility, OdDb::kVisible) \
  X(bool, castShadows, setCastShadows, true)                     \
  X(bool, receiveShadows, setReceiveShadows, true)

class QVODA_API OdDbEntity : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbEntity);
  ODDB_ENTITY_FIELDS(ODDB_DECLARE_FIELD)

public:
  OdDbObjectId layerId() const { return m_layerId; }
  // The layer's name, empty when the entity has no layer yet.
  OdString layer() const;
  OdResult setLayer(const OdDbObjectId& layer);
  // The layer of that name (any letter case) in the entity's database, or
  // in the working database for an entity in none; eInvalidInput when
  // there is no such layer.
  OdResult setLayer(const OdString& name, bool doSubents = true, bool allowHiddenLayer = false);
  OdCmColor color() const { return m_color; }
  void setColor(const OdCmColor& color);
  int16_t colorIndex() const { return m_color.colorIndex(); }
  void setColorIndex(int16_t index);
  // Takes the database's current layer and the linetype ByLayer.
  void setDatabaseDefaults(OdDbDatabase* database);
  // Takes the other entity's common properties: layer, colour, linetype
  // and its scale, lineweight, material, visibility and shadows.
  void setPropertiesFrom(const OdDbEntity* other);
  // Whether a drag may work on a copy of the entity (clone) rather than
  // draw the entity itself moved.
  virtual bool cloneMeForDragging() const { return true; }
  // The entity draws itself into the graphics system's context: the world
  // draw first, the viewport draw when it answered false.
  bool worldDraw(OdGiWorldDraw* draw) const { return subWorldDraw(draw); }
  void viewportDraw(OdGiViewportDraw* draw) const { subViewportDraw(draw); }

  // The plane the entity lies in: eNotApplicable (and kNonPlanar) for an
  // entity whose class does not know it.
  virtual OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const;
  virtual bool isPlanar() const { return false; }
  virtual OdResult getGeomExtents(OdGeExtents3d& extents) const;
  virtual OdResult transformBy(const OdGeMatrix3d& transform);
  // Breaks the entity into simpler new entities, appended to entitySet
  // (outside any database; the caller owns them). eNotApplicable for a
  // kind that does not break up.
  virtual OdResult explode(std::vector<OdDbEntity*>& entitySet) const;
  // The points where this curve and the other one meet (within 1e-6),
  // appended; unbounded curves (rays, construction lines) count as far as
  // they reach. Only kOnBothOperands is known (eNotImplementedYet for the
  // others); eNotApplicable unless both entities are curves with geometry.
  OdResult intersectWith(const OdDbEntity* other, OdDb::Intersect intType, OdGePoint3dArray& points,
                         OdGsMarker thisGsMarker = 0, OdGsMarker otherGsMarker = 0) const;
  // Prints what the entity is (class, handle, layer, extents and what its
  // class adds) through the host's print service.
  virtual void list() const;
  // A new entity standing for the sub-entity the path ends in (owned by the
  // caller), or null when this entity has none such. The path's last id is
  // this entity's.
  virtual OdDbEntity* subentPtr(const OdDbFullSubentPath& path) const;
  // The graphics markers the entity draws the sub-entity with; for a face
  // its own marker first, then those of its edges. eNotApplicable for a
  // kind that draws no sub-entities.
  virtual OdResult getGsMarkersAtSubentPath(const OdDbFullSubentPath& path, OdGsMarkerArray& markers) const;
  // The sub-entities of that type drawn with or around the marker, the one
  // nearest the pick point first; eNotApplicable as above.
  virtual OdResult getSubentPathsAtGsMarker(OdDb::SubentType type, OdGsMarker marker, const OdGePoint3d& pickPoint,
                                            const OdGeMatrix3d& viewXform, OdDbFullSubentPathArray& paths,
                                            const OdDbObjectIdArray* entAndInsertStack = nullptr) const;
  // Highlights the sub-entity, or the whole entity for a path without ids.
  // Unhighlighting with such a path takes every highlight of the entity
  // off. The graphics system records what is highlighted (see
  // odGsHighlightedPaths).
  void highlight(const OdDbFullSubentPath& path = OdDbFullSubentPath(), bool highlightAll = false) const;
  void unhighlight(const OdDbFullSubentPath& path = OdDbFullSubentPath(), bool highlightAll = false) const;

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

protected:
  // The stand-in's entities draw nothing of their own yet.
  virtual bool subWorldDraw(OdGiWorldDraw*) const { return true; }
  virtual void subViewportDraw(OdGiViewportDraw*) const {}

private:
  OdDbObjectId m_layerId;
  OdCmColor m_color;  // by layer
};

// What is highlighted of the entity, in the order it was highlighted; a
// path without ids stands for the whole entity.
QVODA_API OdDbFullSubentPathArray odGsHighlightedPaths(const OdDbObjectId& entity);

// Curves are entities too: whoever knows entities knows the curve base.
#include "oda/DbCurve.h"
