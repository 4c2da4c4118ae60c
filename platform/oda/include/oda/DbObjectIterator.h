// Walks over a list of object ids (the entities of a block, the vertices of
// a polyline or mesh), optionally passing over erased objects. The list is
// taken when the iterator is made.
#pragma once
#include <vector>

#include "oda/DbEntity.h"

class QVODA_API OdDbObjectIterator {
public:
  explicit OdDbObjectIterator(std::vector<OdDbObjectId> ids) : m_ids(std::move(ids)) {}
  virtual ~OdDbObjectIterator() = default;

  // To the first (or the last) object, skipping erased ones when asked.
  void start(bool atBeginning = true, bool skipErased = true);
  bool done() const { return m_position < 0 || m_position >= static_cast<long>(m_ids.size()); }
  void step(bool backwards = false, bool skipErased = true) { move(!backwards, skipErased); }
  OdDbObjectId objectId() const { return done() ? OdDbObjectId() : m_ids[static_cast<size_t>(m_position)]; }
  // Opens the current object as an entity; null when it can't be opened or
  // is no entity. REQUIRES: the caller closes what it gets.
  OdDbEntity* entity(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;

protected:
  void move(bool forward, bool skipErased);

private:
  void skip(bool forward, bool skipErased);

  std::vector<OdDbObjectId> m_ids;
  long m_position = 0;
};
