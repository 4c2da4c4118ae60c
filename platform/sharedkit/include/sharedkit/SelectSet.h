// The maker's selection-set class: a user selection with the common
// restrictions (one object only, no objects on locked layers, an entity
// type filter) and access to each member's pick.
#pragma once
#include <vector>

#include "host/Selection.h"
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
  // filter: a chain whose type-0 entries name the entity types accepted
  // ("LINE", "3DSOLID", or several separated by commas); null accepts all.
  // RTNORM when something was selected, RTNONE when nothing, RTCAN.
  int userSelect(const resbuf* filter = nullptr, const wchar_t* prompt = nullptr);

  int length() const { return static_cast<int>(m_picks.size()); }
  bool objectIdAt(int index, OdDbObjectId& id) const;
  // False when the member was selected without a pick point.
  bool pickPointAt(int index, OdGePoint3d& point) const;
  bool pickPointAndDirAt(int index, OdGePoint3d& point, OdGeVector3d& direction) const;
  bool gsMarkerAt(int index, int64_t& marker) const;

private:
  static bool accepts(const OdDbObjectId& id, void* self);

  bool m_single = false;
  bool m_filterLocked = false;
  bool m_reportLocked = false;
  const resbuf* m_filter = nullptr;
  std::vector<QvEdPick> m_picks;
};
