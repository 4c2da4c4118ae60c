// The repository and the drawing table that one operation works on; both
// are released when the operation ends, on every path.
#pragma once
#include "zor/drawing.h"
#include "zor/repository.h"

class DwxTable {
public:
  DwxTable() = default;
  ~DwxTable() { release(); }
  DwxTable(const DwxTable&) = delete;
  DwxTable& operator=(const DwxTable&) = delete;

  // The repository that holds the folder of path (or path itself when
  // fromPath); false when there is none.
  bool discover(const wchar_t* path, bool fromPath);
  // Opens the drawing's table from the folder of path; false when no
  // repository holds it or the repository has no table of that id.
  bool open(const wchar_t* path, const gOid* tableId);
  // A new table with a random id in the discovered repository.
  bool create();
  void release();

  gRepository* repository() const { return m_repository; }
  gTable* table() const { return m_table; }

private:
  gRepository* m_repository = nullptr;
  gTable* m_table = nullptr;
};
