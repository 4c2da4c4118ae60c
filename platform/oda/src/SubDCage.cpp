/*
 * Merges points through a hash grid with very small cells, and stores each face as a corner count
 * followed by its vertex indices. Call vertex() first: face() takes the indices it returned and
 * doesn't check their range.
 */
#include "SubDCage.h"

#include <cmath>

// The floor keeps the step above zero, since cellOf divides by it. A size of 30 gives a step of
// 3e-8; a size of 0 gives 1e-15.
SubDCage::SubDCage(double size) : m_step(std::max(std::fabs(size), 1e-6) * 1e-9) {}

SubDCage::Cell SubDCage::cellOf(const OdGePoint3d& point) const {
  return {std::llround(point.x / m_step), std::llround(point.y / m_step), std::llround(point.z / m_step)};
}

int32_t SubDCage::vertex(const OdGePoint3d& point) {
  const Cell cell = cellOf(point);
  auto matchIn = [&](const Cell& at) {
    auto it = m_cells.find(at);
    if (it != m_cells.end())
      for (int32_t index : it->second)
        if (m_vertices[index].distanceTo(point) <= 2 * m_step)
          return index;
    return int32_t(-1);
  };
  int32_t found = matchIn(cell);
  // A point near a cell's border may have its twin in the next cell.
  for (int64_t dx = -1; dx <= 1 && found < 0; ++dx)
    for (int64_t dy = -1; dy <= 1 && found < 0; ++dy)
      for (int64_t dz = -1; dz <= 1 && found < 0; ++dz)
        if (dx || dy || dz)
          found = matchIn({cell[0] + dx, cell[1] + dy, cell[2] + dz});
  if (found >= 0)
    return found;
  auto index = static_cast<int32_t>(m_vertices.size());
  m_vertices.append(point);
  m_cells[cell].push_back(index);
  return index;
}

void SubDCage::face(const int32_t* corners, size_t count) {
  std::vector<int32_t>& kept = m_kept;
  kept.clear();
  for (size_t i = 0; i < count; ++i)
    if (kept.empty() || kept.back() != corners[i])
      kept.push_back(corners[i]);
  // Closes the ring: corners 5 5 8 9 5 become 5 8 9 5 above and 5 8 9 here, a triangle.
  while (kept.size() > 1 && kept.back() == kept.front())
    kept.pop_back();
  if (kept.size() < 3)
    return;
  m_faces.append(static_cast<int32_t>(kept.size()));
  for (int32_t corner : kept)
    m_faces.append(corner);
}
