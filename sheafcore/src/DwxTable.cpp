/*
 * Finds a repository from a path and opens or creates a table in it, holding at most one of each;
 * create needs a successful discover first.
 */
#include "DwxTable.h"

#include "zor/path.h"

bool DwxTable::discover(const wchar_t* path, bool fromPath) {
  release();
  wchar_t start[G_PATH_MAX];
  if (!path || !gPathCopy(start, path))
    return false;
  if (!fromPath)
    gPathRemoveLast(start, start);
  m_repository = gRepositoryDiscover(start, nullptr);
  return m_repository != nullptr;
}

bool DwxTable::open(const wchar_t* path, const gOid* tableId) {
  if (!discover(path, false))
    return false;
  m_table = tableId ? gTableByid(m_repository, tableId) : nullptr;
  // A failed open gives the repository back too, so nothing stays held.
  if (!m_table)
    release();
  return m_table != nullptr;
}

bool DwxTable::create() {
  m_table = m_repository ? gTableRand(m_repository) : nullptr;
  return m_table != nullptr;
}

void DwxTable::release() {
  gTableFree(m_table);
  m_table = nullptr;
  gRepositoryFree(m_repository);
  m_repository = nullptr;
}
