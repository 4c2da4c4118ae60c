// The maker's selection-set class: a user selection with the common
// restrictions (one object only, no objects on locked layers, an entity
// type filter) and access to each member's pick.
#pragma once
#include <vector>

#include "host/Selection.h"
#include "oda/DbEntity.h"
#include "sharedkit/Export.h"

class QVSHAREDKIT_API RxSelectSet {
public:
  // The second flag concerns a pick-first set, which the selection here
  // does not merge.
  void setSingleOnly(bool single, bool) { m_single = single; }
  // Refuses objects on locked layers, saying so when report is set.
  void setFilterLockedLayer(bool filter, bool report) {
    m_filterLocked = filter;
    m_reportLocked = report;
  }
  // With sub-entity selection on, picks of faces and edges keep them (see
  // getEntitySubPaths); off, such a pick selects its entity whole.
  void setSubentity(bool subentity) { m_subentity = subentity; }
  // Refuses objects that are not in the current space.
  void setRejectNonCurrentSpace(bool reject) { m_rejectNonCurrentSpace = reject; }
  // Refuses the viewport of a layout's sheet itself (number 1); the
  // viewports placed on the sheet stay selectable.
  void setRejectPaperSpaceViewport(bool reject) { m_rejectViewports = reject; }
  // The maker's further option of the selection; nothing here reads it.
  unsigned char m_option = 0;
  // Keywords of the list typed during userSelect go to the callback; one it
  // does not answer ends the selection with RTKWORD (ERRNO 2).
  void setKeywordCallback(const wchar_t* keywords, QvEdSSKwordCallback callback) {
    m_keywords = keywords;
    m_callback = callback;
  }
  // filter: a chain whose type-0 entries name the entity types accepted
  // ("LINE", "3DSOLID", or several separated by commas); null accepts all.
  // RTNORM when something was selected, RTNONE when nothing, RTCAN,
  // RTKWORD.
  int userSelect(const resbuf* filter = nullptr, const wchar_t* prompt = nullptr);
  // Takes the pick-first set (its members through the filter, whole) and
  // clears it: RTNORM when that selected something, else RTNONE.
  int impliedSelect(const resbuf* filter = nullptr);

  int length() const { return static_cast<int>(m_picks.size()); }
  bool objectIdAt(int index, OdDbObjectId& id) const;
  // False when the member was selected without a pick point.
  bool pickPointAt(int index, OdGePoint3d& point) const;
  bool pickPointAndDirAt(int index, OdGePoint3d& point, OdGeVector3d& direction) const;
  bool gsMarkerAt(int index, int64_t& marker) const;
  // The faces (kFaceSubentType) or edges (kEdgeSubentType) picked on the
  // member, as full paths in pick order; a member picked only by sub-entities
  // of the other kind gives those around them (the faces at a picked edge,
  // nearest the pick point first). False when it has none of them.
  bool getEntitySubPaths(int index, OdDb::SubentType type, OdDbFullSubentPathArray& paths) const;

  // Editing the members (SelectSetEdits.cpp).
  OdDbObjectIdArray asIdArray() const;
  // Adds an object as a member without a pick; false when it is one.
  bool add(const OdDbObjectId& id);
  // Drops members that were erased meanwhile.
  void updateObjIds();
  // Member i opened in the mode (eInvalidInput out of range); the caller
  // closes it.
  OdResult getEntityAt(int index, OdDbEntity*& entity, OdDb::OpenMode mode) const;
  // Transforms every member that opens for write; members that refuse the
  // matrix stay as they were. RTNORM when all took it, else RTERROR. The
  // flag (whether the set's sub-entity picks move alone) is not used here.
  int transformBy(const OdGeMatrix3d& matrix, bool subentities);
  // Copies of the members appended to the space (null: the current space
  // of the members' drawing), each transformed by the matrix, in member
  // order; a copied viewport whose clip boundary was copied too is clipped
  // by that copy. RTNORM with their ids; RTERROR when a copy failed (those
  // made stay).
  int deepClone(const OdDbObjectId& space, OdDbObjectIdArray& newIds, const OdGeMatrix3d& matrix);
  // Adds the layout viewports whose clip boundary is a member.
  void addAssocViewportToSSget();
  // Highlights (or clears) every member; the index (-1 all) is not used.
  void hilight(bool on, int index);

private:
  static bool accepts(const OdDbObjectId& id, void* self);
  // Drops the picked sub-entities and repeated entities.
  void takeWhole();

  bool m_single = false;
  bool m_subentity = false;
  bool m_rejectNonCurrentSpace = false;
  bool m_rejectViewports = false;
  const wchar_t* m_keywords = nullptr;
  QvEdSSKwordCallback m_callback = nullptr;
  bool m_filterLocked = false;
  bool m_reportLocked = false;
  const resbuf* m_filter = nullptr;
  std::vector<QvEdPick> m_picks;
};
