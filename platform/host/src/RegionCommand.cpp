// REGION: the selected curves that close loops become regions.
#include <cwchar>
#include <numeric>
#include <vector>

#include "HostCommands.h"
#include "host/EdInput.h"
#include "host/Selection.h"
#include "host/SysVars.h"
#include "oda/DbCurve.h"
#include "oda/DbRegion.h"
#include "oda/RxClass.h"

namespace qvhost {

namespace {

// End points closer than this join.
const OdGeTol kJoint(1e-6);

// Decides from the class stored with the id, so the entity need not be opened.
bool isCurve(const OdDbObjectId& id, void*) {
  return id.objectClass() && id.objectClass()->isDerivedFrom(OdDbCurve::desc());
}

struct Ends {
  OdGePoint3d start, end;
};

// Follows parents to the one curve that stands for the group, shortening the chain on the way so
// later lookups are quicker.
int rootOf(std::vector<int>& parent, int i) {
  while (parent[static_cast<size_t>(i)] != i)
    i = parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
  return i;
}

// The curves, by index, that may form a loop: every closed curve alone, and
// the open curves joined end to end where each end meets exactly one other.
std::vector<std::vector<size_t>> candidateLoops(const std::vector<OdDbCurve*>& curves) {
  std::vector<std::vector<size_t>> loops;
  std::vector<size_t> open;
  std::vector<Ends> ends;
  for (size_t i = 0; i < curves.size(); ++i) {
    Ends e;
    if (curves[i]->isClosed()) {
      loops.push_back({i});
    } else if (curves[i]->getStartPoint(e.start) == eOk && curves[i]->getEndPoint(e.end) == eOk) {
      // open and ends grow together: entry k of both describes the same curve, and open[k] is its
      // index in curves. Curves without both end points are left out.
      open.push_back(i);
      ends.push_back(e);
    }
  }
  std::vector<int> parent(open.size());
  std::iota(parent.begin(), parent.end(), 0);
  std::vector<int> meetings(open.size() * 2, 0);  // per end, how many other ends it meets
  for (size_t a = 0; a < open.size(); ++a)
    for (size_t b = a + 1; b < open.size(); ++b)
      for (int ea = 0; ea < 2; ++ea)
        for (int eb = 0; eb < 2; ++eb) {
          // Each end of one curve is compared with each end of every other, so direction doesn't
          // matter. Two arcs sharing both ends give every end one meeting and form a loop.
          const OdGePoint3d& pa = ea ? ends[a].end : ends[a].start;
          const OdGePoint3d& pb = eb ? ends[b].end : ends[b].start;
          if (!pa.isEqualTo(pb, kJoint))
            continue;
          ++meetings[a * 2 + static_cast<size_t>(ea)];
          ++meetings[b * 2 + static_cast<size_t>(eb)];
          // Curves that touch are put in one group, even where a branch will later rule the group
          // out.
          parent[static_cast<size_t>(rootOf(parent, static_cast<int>(a)))] = rootOf(parent, static_cast<int>(b));
        }
  std::vector<std::vector<size_t>> groups(open.size());
  std::vector<bool> closes(open.size(), true);
  for (size_t i = 0; i < open.size(); ++i) {
    const size_t root = static_cast<size_t>(rootOf(parent, static_cast<int>(i)));
    groups[root].push_back(open[i]);
    // A count of 0 is a loose end and 2 or more is a branch; either spoils the whole group. Four
    // lines in a square have eight ends with one meeting each, and pass.
    if (meetings[i * 2] != 1 || meetings[i * 2 + 1] != 1)
      closes[root] = false;
  }
  for (size_t root = 0; root < groups.size(); ++root)
    if (!groups[root].empty() && closes[root])
      loops.push_back(groups[root]);
  return loops;
}

// Whether DELOBJ has the curves of the loops erased: 0 keeps them, a
// positive value erases them, a negative one asks. RTCAN when the question
// was cancelled.
int askDeleteSources(bool& erase) {
  resbuf value{};
  erase = false;
  if (qvedGetVar(L"DELOBJ", &value) != RTNORM || value.resval.rint == 0)
    return RTNORM;
  if (value.resval.rint > 0) {
    erase = true;
    return RTNORM;
  }
  qvedInitGet(0, L"Yes No _Yes No");
  wchar_t answer[16] = L"";
  int status = qvedGetKword(L"\nDelete source objects? [Yes/No] <Yes>: ", answer, 16);
  if (status == RTCAN)
    return RTCAN;
  // Enter means yes. For other statuses the answer buffer is still empty, so nothing is erased.
  erase = status == RTNONE || wcscmp(answer, L"Yes") == 0;
  return RTNORM;
}

void eraseAll(const std::vector<OdDbObjectId>& ids) {
  for (const OdDbObjectId& id : ids) {
    OdDbObject* object = nullptr;
    if (oddbOpenObject(object, id, OdDb::kForWrite) == eOk) {
      object->erase();
      object->close();
    }
  }
}

const wchar_t* plural(size_t count) {
  return count == 1 ? L"" : L"s";
}

}  // namespace

// Regions are created first and the question about the source curves comes afterwards, so
// cancelling there has to erase the new regions again. The curves stay open for read until the
// last loop has been tried.
void makeRegions() {
  std::vector<QvEdPick> picked;
  if (qvedSelect(L"\nSelect objects: ", false, isCurve, nullptr, picked) != RTNORM)
    return;
  std::vector<OdDbObjectId> ids;
  std::vector<OdDbCurve*> curves;
  for (const QvEdPick& pick : picked) {
    OdDbCurve* curve = nullptr;
    if (oddbOpenObjectAs(curve, pick.id, OdDb::kForRead) != eOk)
      continue;
    // ids and curves are filled together, so a loop's index serves for both; a curve that can't be
    // opened enters neither.
    ids.push_back(pick.id);
    curves.push_back(curve);
  }
  const std::vector<std::vector<size_t>> loops = candidateLoops(curves);
  std::vector<OdDbObjectId> used, made;
  for (const std::vector<size_t>& loop : loops) {
    std::vector<OdDbEntity*> members;
    for (size_t i : loop)
      members.push_back(curves[i]);
    std::vector<OdDbRegion*> regions;
    // A loop that yields no region is skipped and its curves are kept, yet it still counts as
    // extracted in the message.
    if (OdDbRegion::createFromCurves(members, regions) != eOk)
      continue;
    for (OdDbRegion* region : regions) {
      // The region takes its properties from the loop's first curve, the earliest one in the
      // selection.
      region->setPropertiesFrom(members.front());
      OdDbObjectId id = post(region);
      if (!id.isNull())
        made.push_back(id);
    }
    for (size_t i : loop)
      used.push_back(ids[i]);
  }
  // The curves must be closed before eraseAll, which opens them for write and passes over any it
  // can't open.
  for (OdDbCurve* curve : curves)
    curve->close();
  qvutPrintf(L"\n%zu loop%ls extracted.\n%zu Region%ls created.\n", loops.size(), plural(loops.size()),
             made.size(), plural(made.size()));
  if (made.empty())
    return;
  bool erase = false;
  if (askDeleteSources(erase) == RTCAN)
    eraseAll(made);
  else if (erase)
    eraseAll(used);
}

}  // namespace qvhost
