/*
 * Keeps an axis-aligned box as two corners that grows point by point from an inverted, empty
 * state.
 */
#pragma once
#include <algorithm>

#include "oda/GePoint3d.h"

class OdGeExtents3d {
public:
  /* Inverted so that the first point replaces both corners: adding x = 2 gives min(1e20, 2) = 2
     and max(-1e20, 2) = 2. */
  OdGeExtents3d() : m_min(1e20, 1e20, 1e20), m_max(-1e20, -1e20, -1e20) {}
  OdGeExtents3d(const OdGePoint3d& min, const OdGePoint3d& max) : m_min(min), m_max(max) {}

  const OdGePoint3d& minPoint() const { return m_min; }
  const OdGePoint3d& maxPoint() const { return m_max; }
  /* A single point is valid, since equal corners pass. */
  bool isValidExtents() const { return m_min.x <= m_max.x && m_min.y <= m_max.y && m_min.z <= m_max.z; }
  OdGeExtents3d& addPoint(const OdGePoint3d& p) {
    m_min.set(std::min(m_min.x, p.x), std::min(m_min.y, p.y), std::min(m_min.z, p.z));
    m_max.set(std::max(m_max.x, p.x), std::max(m_max.y, p.y), std::max(m_max.z, p.z));
    return *this;
  }

private:
  OdGePoint3d m_min;
  OdGePoint3d m_max;
};
