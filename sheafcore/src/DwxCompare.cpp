// Which objects the held drawing has that another DWX file of its working
// copy has not, lacks, or holds under another tag.
#include <vector>

#include "Dwx.h"
#include "DwxScope.h"
#include "zor/command.h"

namespace {

// Kinds 0, 1 and 2 of a comparison, in that order.
typedef std::vector<uint64_t>* DeltaLists[3];

void collectDelta(int32_t kind, int64_t object, void* user) {
  DeltaLists& lists = *static_cast<DeltaLists*>(user);
  if (kind >= 0 && kind < 3)
    lists[kind]->push_back(static_cast<uint64_t>(object));
}

}  // namespace

bool CDwx::compare(const wchar_t* fileName, std::vector<uint64_t>& added, std::vector<uint64_t>& deleted,
                   std::vector<uint64_t>& changed) {
  if (!m_drawing || !fileName)
    return false;
  OdString path = m_folder + OdString(fileName);
  DrawingPtr other(gDrawingRead(path.c_str()));
  if (!other)
    return false;
  DeltaLists lists = {&added, &deleted, &changed};
  return gCommandCompare(m_folder.c_str(), other.get(), m_drawing, collectDelta, &lists);
}
