// A section object: a section line of straight segments, swept up and down
// along its vertical direction, that cuts the drawing's 3D objects; and
// the drawing's section manager, which keeps section names unique.
//
// The section's rules:
// - The line has at least two vertices; no segment has zero length, the
//   line does not close (last vertex on the first) and, seen along the
//   vertical direction, no two segments cross or overlap. A change that
//   would break a rule is refused (eInvalidInput) and changes nothing.
// - Heights above and below the line are finite and not negative.
// - The vertical and viewing directions are non-zero. The section plane
//   holds the first segment and the vertical direction; the viewing
//   direction is its normal, on the side the direction last given points
//   to (the direction given is kept as it was given).
// - A jog is made at a point inside a segment (seen along the vertical
//   direction): the segment is cut there, and what lies beyond steps back
//   along the viewing direction by a tenth of the first segment's length.
// - Once in a drawing it owns a settings object (OdDbSectionSettings) that
//   says what generating its geometry makes.
#pragma once
#include "oda/DbEntity.h"
#include "oda/OdArray.h"

class QVODA_API OdDbSection : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbSection);

public:
  enum State { kPlane = 0x1, kBoundary = 0x2, kVolume = 0x4 };
  enum Height { kHeightAboveSectionLine = 0x1, kHeightBelowSectionLine = 0x2 };

  OdDbSection() = default;

  State state() const { return m_state; }
  OdResult setState(State state);
  const OdString& getName() const { return m_name; }
  // eInvalidInput for an empty name or one with control characters.
  OdResult setName(const OdString& name);

  int numVertices() const { return static_cast<int>(m_vertices.size()); }
  OdResult getVertices(OdGePoint3dArray& vertices) const;
  OdResult setVertices(const OdGePoint3dArray& vertices);
  OdResult getVertex(int index, OdGePoint3d& vertex) const;
  OdResult setVertex(int index, const OdGePoint3d& vertex);
  // Inserts before index (numVertices() appends).
  OdResult addVertex(int index, const OdGePoint3d& vertex);
  OdResult removeVertex(int index);

  double height(Height which) const;
  OdResult setHeight(Height which, double height);
  OdGeVector3d verticalDirection() const { return m_vertical; }
  OdResult setVerticalDirection(const OdGeVector3d& direction);
  // Square to the vertical direction and the first segment, on the side
  // the direction given last points to.
  OdGeVector3d viewingDirection() const;
  OdResult setViewingDirection(const OdGeVector3d& direction);
  // The unit normal of the section plane: the viewing direction.
  OdGeVector3d normal() const { return viewingDirection(); }

  bool isSlice() const { return m_slice; }
  OdResult setIsSlice(bool slice);
  double thicknessDepth() const { return m_depth; }
  OdResult setThicknesDepth(double depth);
  bool isLiveSectionEnabled() const { return m_live; }
  OdResult enableLiveSection(bool enable);

  // eInvalidInput for a point that is not inside a segment or a jog that
  // would make the line cross itself.
  OdResult createJog(const OdGePoint3d& pointOnSection);

  // The section's settings object; null before the section is in a drawing.
  OdDbObjectId getSettings() const { return m_settings; }

  // What the section cuts from one solid, surface, region or mesh (a mesh
  // counts as the solid it converts to), by the settings' current section
  // type (a live section counts as a 2D one) and the kinds of geometry
  // they show: the outlines and faces where the object meets the cutting
  // surface (boundary curves, fill regions), and what lies behind the
  // cutting surface and in front of it (the viewer stands on the side
  // opposite the viewing direction). A 2D section gives the behind and
  // front parts as the curves a view along the viewing direction shows,
  // flattened into the section plane; a 3D section gives them as bodies
  // of the object's kind, keeping its properties. The cutting surface is
  // the section line swept along the vertical direction: unbounded for a
  // plane, between the heights and the line's ends for a boundary or a
  // volume. New entities are appended to the lists, which the caller owns;
  // the object is not changed. eInvalidInput for an object without a body,
  // a modeller failure leaves the lists as they were. Tangency lines are
  // not made: that list stays as it was.
  OdResult generateSectionGeometry(const OdDbEntity* entity, OdArray<OdDbEntity*>& boundary,
                                   OdArray<OdDbEntity*>& fill, OdArray<OdDbEntity*>& background,
                                   OdArray<OdDbEntity*>& foreground, OdArray<OdDbEntity*>& tangency) const;

  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  OdResult transformBy(const OdGeMatrix3d& transform) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  // Makes the settings object (a copy gets its own, with default values).
  void addedToDatabase() override;

protected:
  // The section line and the outline of its plane at the heights.
  bool subWorldDraw(OdGiWorldDraw* draw) const override;

private:
  bool isValidLine(const OdGePoint3dArray& vertices) const;

  OdString m_name;
  State m_state = kPlane;
  OdGePoint3dArray m_vertices;
  double m_above = 0, m_below = 0;
  OdGeVector3d m_vertical = OdGeVector3d(0, 0, 1);
  OdGeVector3d m_viewing = OdGeVector3d(0, 1, 0);
  bool m_slice = false;
  double m_depth = 0;
  bool m_live = false;
  OdDbObjectId m_settings;
};

// Kept in the named-objects dictionary under "ACAD_SECTION_MANAGER".
class QVODA_API OdDbSectionManager : public OdDbObject {
  ODRX_DECLARE_MEMBERS(OdDbSectionManager);

public:
  // "<base> (n)" with the smallest n from 1 that no section of the
  // drawing is named (case ignored); a copy the caller releases with
  // odutDelBuffer. eInvalidInput for an empty base, eNoDatabase outside a
  // drawing.
  OdResult getUniqueSectionName(const OdString& baseName, wchar_t*& uniqueName) const;
};
