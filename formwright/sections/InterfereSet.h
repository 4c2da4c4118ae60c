// The working set of one interference check: the selected objects turned
// into checkable solids and surfaces (those nested in block references as
// invisible copies at their world places), the pairs tested, the
// interference objects found, added to the drawing, stepped through and at
// the end erased or kept.
#pragma once
#include <cstdint>
#include <vector>

#include "oda/DbEntity.h"
#include "oda/DbObjectId.h"
#include "oda/GeMatrix3d.h"
#include "oda/OdArray.h"

struct InterfereItem {
  OdDbObjectId entityId;
  // The references it was reached through, the selected (outermost) first.
  OdArray<OdDbObjectId> path;
};

struct InterferePair {
  OdDbObjectId first, second;
};

struct InterfereResult {
  OdDbObjectId first, second;
  // Owned by the set until added to the drawing (then null, see objectId).
  OdDbEntity* object = nullptr;
  OdDbObjectId objectId;
};

class CInterfereSet {
public:
  CInterfereSet() = default;
  ~CInterfereSet() { release(); }
  CInterfereSet(const CInterfereSet&) = delete;
  CInterfereSet& operator=(const CInterfereSet&) = delete;

  // Solids and surfaces of the ids, those inside block references reached
  // depth first; with transforms, each item's world transform (outermost
  // reference applied last). 0, or the error of the first open that failed.
  int collectItems(const OdArray<OdDbObjectId>& ids, OdArray<InterfereItem>& items,
                   OdArray<OdGeMatrix3d>* transforms = nullptr);
  // The ids that are no block references, then invisible copies in the
  // current space of everything nested in the references (also recorded in
  // copies). 0 or the error of collecting.
  int expandSet(const OdArray<OdDbObjectId>& ids, OdArray<OdDbObjectId>& out, OdArray<OdDbObjectId>& copies);
  // 0 when pairs were tested, 3 when there was nothing to pair, else the
  // error of the expansion.
  int checkOneSet(const OdArray<OdDbObjectId>& ids);
  int checkTwoSets(const OdArray<OdDbObjectId>& first, const OdArray<OdDbObjectId>& second);
  // Adds every result object to the current space in INTERFERECOLOR (the
  // current layer unlocked meanwhile). False, with nothing added, when any
  // step fails or there is nothing to add.
  bool addSolids(OdArray<OdDbObjectId>& added);
  // The next (+1) or previous (-1) result, highlighted; with zoom the view
  // fits the pair, and passing an end shows all results (index -1).
  // 0; 3 with no results; 2 before the objects were added.
  int step(int direction, bool zoom);
  void highlightResult(const InterfereResult& result);
  void clearHighlight();
  // Distinct entities that take part in results.
  void countInterferingObjects(int64_t& first, int64_t& second) const;
  void zoomToObjects(const OdArray<OdDbObjectId>& ids);
  // 2 when nothing was added, 1 when the current layer can't be opened,
  // else 0 with the objects and the nested copies erased.
  int eraseSolids();
  // Kept objects take the current entity colour; objects never added are
  // deleted; the nested copies are erased.
  void release();

  const OdArray<InterfereResult>& results() const { return m_results; }
  int currentIndex() const { return m_current; }
  bool objectsAdded() const { return m_added; }
  bool highlightPairs() const { return m_highlightPairs; }
  void setHighlightPairs(bool pairs) { m_highlightPairs = pairs; }
  int64_t firstSetCount() const { return m_firstCount; }
  int64_t secondSetCount() const { return m_secondCount; }
  void setCounts(int64_t first, int64_t second) {
    m_firstCount = first;
    m_secondCount = second;
  }
  const OdArray<OdDbObjectId>& nestedCopies() const { return m_copies; }

private:
  int collectReference(OdArray<OdDbObjectId>& path, const OdGeMatrix3d& transform, OdArray<InterfereItem>& items,
                       OdArray<OdGeMatrix3d>* transforms);
  void testPairs(const std::vector<InterferePair>& pairs);
  void eraseNestedCopies();
  void clearResults();

  OdArray<InterfereResult> m_results;
  OdArray<OdDbObjectId> m_copies;
  OdDbObjectId m_highlightedObject;
  OdDbObjectId m_highlightedFirst, m_highlightedSecond;
  OdDb::Visibility m_savedFirst = OdDb::kVisible, m_savedSecond = OdDb::kVisible;
  int m_current = -1;
  bool m_added = false;
  bool m_highlightPairs = true;
  int64_t m_firstCount = 0, m_secondCount = 0;
};
