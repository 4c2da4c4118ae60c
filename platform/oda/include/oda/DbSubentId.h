// Sub-entities: a face, edge or vertex of an entity, named by its kind and
// a 1-based number, and the full path from the drawing down to it (the
// entity's id, after the ids of the block references it is reached
// through).
#pragma once
#include <cstdint>

#include "oda/DbObjectId.h"
#include "oda/OdArray.h"

namespace OdDb {
enum SubentType : int32_t { kNullSubentType = 0, kFaceSubentType = 1, kEdgeSubentType = 2, kVertexSubentType = 3 };
}

class OdDbSubentId {
public:
  OdDbSubentId() = default;
  OdDbSubentId(OdDb::SubentType type, int64_t index) : m_type(type), m_index(index) {}

  OdDb::SubentType type() const { return m_type; }
  void setType(OdDb::SubentType type) { m_type = type; }
  int64_t index() const { return m_index; }
  void setIndex(int64_t index) { m_index = index; }

  bool operator==(const OdDbSubentId& other) const { return m_type == other.m_type && m_index == other.m_index; }
  bool operator!=(const OdDbSubentId& other) const { return !(*this == other); }

private:
  OdDb::SubentType m_type = OdDb::kNullSubentType;
  int64_t m_index = 0;
};

class OdDbFullSubentPath {
public:
  OdDbFullSubentPath() = default;
  OdDbFullSubentPath(const OdDbObjectId& entity, const OdDbSubentId& subent) : m_subent(subent) {
    m_ids.append(entity);
  }
  OdDbFullSubentPath(const OdDbObjectIdArray& ids, const OdDbSubentId& subent) : m_ids(ids), m_subent(subent) {}

  const OdDbObjectIdArray& objectIds() const { return m_ids; }
  OdDbObjectIdArray& objectIds() { return m_ids; }
  const OdDbSubentId& subentId() const { return m_subent; }
  OdDbSubentId& subentId() { return m_subent; }

  bool operator==(const OdDbFullSubentPath& other) const {
    if (m_subent != other.m_subent || m_ids.size() != other.m_ids.size())
      return false;
    for (unsigned i = 0; i < m_ids.size(); ++i)
      if (m_ids[i] != other.m_ids[i])
        return false;
    return true;
  }
  bool operator!=(const OdDbFullSubentPath& other) const { return !(*this == other); }

private:
  OdDbObjectIdArray m_ids;
  OdDbSubentId m_subent;
};

typedef OdArray<OdDbFullSubentPath> OdDbFullSubentPathArray;
