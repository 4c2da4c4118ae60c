/*
 * Collects entities from input and turns them into numbered selection sets. qvedSSGet takes them
 * from model space, from the pick-first list or from an interactive loop, in which each input goes
 * through the document's filters by way of an Adding object before it joins the picks. makeSet
 * then fills the set and keeps the picks beside it, so that qvedGetSelectPoint can later find
 * where a member was picked. The latest selection is also kept apart for sub-entity paths. These
 * lists are function statics without a lock, so calls must not overlap between threads.
 */
#include "host/Selection.h"

#include <algorithm>
#include <cwchar>
#include <map>
#include <sstream>
#include <string>

#include "InputParse.h"
#include "Pick.h"
#include "Prompting.h"
#include "host/Console.h"
#include "host/EntGet.h"
#include "host/DocManager.h"
#include "host/EntityName.h"
#include "host/Keywords.h"
#include "host/SSGetFilter.h"
#include "host/SysVars.h"
#include "host/Ucs.h"
#include "oda/DbDatabase.h"
#include "oda/RxClass.h"

namespace {

// These numbers go out to the filters, both in descriptions and in ssgetAddFailed.
enum Method : short { kPicked = 1, kWindowed = 3 };

// Links a new node behind tail and moves tail on to it, so successive calls write the chain in
// order. The chain must already have a first node.
resbuf* append(resbuf*& tail, short type) {
  resbuf* rb = odutNewRb(type);
  tail->rbnext = rb;
  tail = rb;
  return rb;
}

void appendPoint(resbuf*& tail, const OdGePoint3d& p) {
  resbuf* rb = append(tail, RT3DPOINT);
  rb->resval.rpoint[0] = p.x;
  rb->resval.rpoint[1] = p.y;
  rb->resval.rpoint[2] = p.z;
}

void appendName(resbuf*& tail, const OdDbObjectId& id) {
  oddbGetAdsName(append(tail, RTENAME)->resval.rlname, id);
}

OdDbObjectIdArray idsOf(const std::vector<QvEdPick>& picks) {
  OdDbObjectIdArray ids;
  for (const QvEdPick& pick : picks)
    ids.append(pick.id);
  return ids;
}

// The objects one input is about to add, as the filters see them.
class Adding : public QvEdSelectionSetService {
public:
  Adding(std::vector<QvEdPick> picks, Method method, const OdGePoint3d& corner1, const OdGePoint3d& corner2)
      : m_picks(std::move(picks)), m_removed(m_picks.size(), false), m_method(method), m_corner1(corner1),
        m_corner2(corner2) {}

  // Describes one pick as a chain: the method, the entity, the last nested entity or the entity
  // again, a zero, and then points that depend on the method. The description goes to the caller
  // as a newly allocated chain; on a bad index it isn't touched.
  int ssNameX(int index, resbuf*& description) override {
    if (index < 0 || static_cast<size_t>(index) >= m_picks.size())
      return RTERROR;
    const QvEdPick& pick = m_picks[static_cast<size_t>(index)];
    description = odutNewRb(RTSHORT);
    description->resval.rint = m_method;
    resbuf* tail = description;
    appendName(tail, pick.id);
    appendName(tail, pick.nested.empty() ? pick.id : pick.nested.back());
    append(tail, RTLONG)->resval.rlong = 0;
    // A window is described by its two corners in world coordinates, and the chain ends there.
    if (m_method == kWindowed) {
      appendPoint(tail, m_corner1);
      appendPoint(tail, m_corner2);
      return RTNORM;
    }
    if (pick.hasPickPoint)
      appendPoint(tail, pick.pickPoint);
    if (!pick.nested.empty()) {
      // For a nested pick there follow the nesting depth and its placement as four points: the x,
      // y and z axes and then the origin.
      append(tail, RTSHORT)->resval.rint = static_cast<short>(pick.nested.size());
      OdGePoint3d origin;
      OdGeVector3d axes[3];
      pick.nestedPlacement.getCoordSystem(origin, axes[0], axes[1], axes[2]);
      for (const OdGeVector3d& axis : axes)
        appendPoint(tail, OdGePoint3d(axis.x, axis.y, axis.z));
      appendPoint(tail, origin);
    }
    return RTNORM;
  }

  int add(const resbuf* list) override {
    // One call adds one entity at most: the first name in the list that resolves. Other entries
    // are skipped.
    for (const resbuf* rb = list; rb; rb = rb->rbnext) {
      OdDbObjectId id;
      if (rb->restype != RTENAME || oddbGetObjectId(id, rb->resval.rlname) != eOk)
        continue;
      // What a filter adds takes the place of the input's pick.
      QvEdPick added = m_picks.empty() ? QvEdPick{} : m_picks.front();
      added.id = id;
      added.nested.clear();
      added.nestedPlacement = OdGeMatrix3d();
      added.subents.clear();
      m_added.push_back(added);
      return RTNORM;
    }
    return RTERROR;
  }

  int remove(const OdArray<int>& indices) override {
    // Picks are only marked, not erased, so indices keep their meaning when several filters work
    // on the same object. Indices out of range are ignored, and removing one twice does no harm.
    for (int index : indices)
      if (index >= 0 && static_cast<size_t>(index) < m_picks.size())
        m_removed[static_cast<size_t>(index)] = true;
    return RTNORM;
  }

  OdDbObjectIdArray ids() const { return idsOf(m_picks); }

  // What the input adds once the filters have had their say.
  std::vector<QvEdPick> result() const {
    // The surviving picks keep their order, and what filters added comes after them. An entity
    // added by a filter can't be removed by a later one, since the indices cover only the original
    // picks.
    std::vector<QvEdPick> kept;
    for (size_t i = 0; i < m_picks.size(); ++i)
      if (!m_removed[i])
        kept.push_back(m_picks[i]);
    kept.insert(kept.end(), m_added.begin(), m_added.end());
    return kept;
  }

private:
  std::vector<QvEdPick> m_picks;
  std::vector<bool> m_removed;
  std::vector<QvEdPick> m_added;
  Method m_method;
  OdGePoint3d m_corner1, m_corner2;
};

std::vector<QvEdSSGetFilter*> currentFilters() {
  QvApDocManager* manager = qvDocManagerPtr();
  QvApDocument* document = manager ? manager->curDocument() : nullptr;
  return document ? document->ssgetFilters() : std::vector<QvEdSSGetFilter*>();
}

// False means that input ran out or wasn't a point; corner is then unchanged. The text is read in
// the user coordinate system, but the corner comes back in world coordinates.
bool askCorner(const wchar_t* prompt, OdGePoint3d& corner) {
  auto& console = QvHostConsole::instance();
  console.print(prompt);
  std::wstring input;
  if (!console.nextInput(input))
    return false;
  console.print(input);
  OdGePoint3d typed;
  if (!qvhost::parseUcsPoint(input, typed))
    return false;
  corner = qvhost::ucsToWcs(typed);
  return true;
}

// The entities of the current space inside the box in world X and Y.
std::vector<QvEdPick> windowed(const OdGePoint3d& a, const OdGePoint3d& b) {
  std::vector<QvEdPick> found;
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  OdDbBlockTableRecord* space = nullptr;
  if (!database || oddbOpenObjectAs(space, database->currentSpaceId(), OdDb::kForRead) != eOk)
    return found;
  // Sorting lets the corners come in either order: (10,0) and (2,5) give x from 2 to 10 and y from
  // 0 to 5.
  double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  for (const OdDbObjectId& id : space->entityIds()) {
    OdDbEntity* entity = nullptr;
    if (oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk)
      continue;
    OdGeExtents3d extents;
    // The whole extents must lie inside, edges included. An entity that crosses the border, or has
    // no extents, is left out.
    if (entity->getGeomExtents(extents) == eOk && extents.minPoint().x >= x0 && extents.maxPoint().x <= x1 &&
        extents.minPoint().y >= y0 && extents.maxPoint().y <= y1) {
      QvEdPick pick{};
      pick.id = id;
      found.push_back(pick);
    }
    // Closed whether or not it matched; only its id is kept.
    entity->close();
  }
  space->close();
  return found;
}

void tellAddFailed(const std::vector<QvEdPick>& picked, const std::wstring& input) {
  std::vector<QvEdSSGetFilter*> filters = currentFilters();
  if (filters.empty())
    return;
  Adding nothing({}, kPicked, OdGePoint3d(), OdGePoint3d());
  resbuf* points = nullptr;
  OdGePoint3d typed;
  // Where the input has an @, only the text after the first one is read as a point. If that fails,
  // the filters get a null point list.
  size_t at = input.find(L'@');
  if (qvhost::parseUcsPoint(at == std::wstring::npos ? input : input.substr(at + 1), typed)) {
    points = odutNewRb(RT3DPOINT);
    OdGePoint3d p = qvhost::ucsToWcs(typed);
    points->resval.rpoint[0] = p.x;
    points->resval.rpoint[1] = p.y;
    points->resval.rpoint[2] = p.z;
  }
  for (QvEdSSGetFilter* filter : filters)
    filter->ssgetAddFailed(0, kPicked, nothing, idsOf(picked), points);
  // The filters share one point list, so it is released only after the last of them has run.
  odutRelRb(points);
}

}  // namespace

namespace {

// The picks of the latest selection. Successful implied and select-all sets replace it as
// qvedSelect does, and the sub-entity paths are read from here.
std::vector<QvEdPick>& currentSelection() {
  static std::vector<QvEdPick> picks;
  return picks;
}

// Sub-entity picks of an entity already selected join its entry; false
// when the pick is a new entry.
bool joinedEarlierPick(std::vector<QvEdPick>& picked, const QvEdPick& pick) {
  // Only sub-entity picks are merged; a pick of a whole entity is left to be its own entry.
  if (pick.subents.empty())
    return false;
  for (QvEdPick& earlier : picked) {
    // The nesting must match too: the same entity reached through another path is another pick. An
    // earlier pick of the whole entity isn't narrowed down to sub-entities.
    if (earlier.id != pick.id || earlier.nested != pick.nested || earlier.subents.empty())
      continue;
    // Each sub-entity is kept once, so picking the same edge again changes nothing.
    for (const OdDbSubentId& subent : pick.subents)
      if (std::find(earlier.subents.begin(), earlier.subents.end(), subent) == earlier.subents.end())
        earlier.subents.push_back(subent);
    return true;
  }
  return false;
}

// The entities an answer of a keyword callback names (non-empty entity
// names), to be added as picks without a pick point.
std::vector<QvEdPick> picksNamedIn(const resbuf* answer) {
  std::vector<QvEdPick> picks;
  for (const resbuf* rb = answer; rb; rb = rb->rbnext) {
    OdDbObjectId id;
    // A name of two zeros is the null name and stands for no entity.
    if (rb->restype != RTENAME || (rb->resval.rlname[0] == 0 && rb->resval.rlname[1] == 0) ||
        oddbGetObjectId(id, rb->resval.rlname) != eOk)
      continue;
    QvEdPick pick{};
    pick.id = id;
    picks.push_back(pick);
  }
  return picks;
}

// Prompts until the selection ends and gathers the result in picked. Empty input ends it with
// RTNORM, or RTNONE if nothing was picked; a cancel gives RTCAN and an empty list; a keyword that
// isn't answered with entities gives RTKWORD. With singleOnly, the first input that leaves
// something picked ends it.
int selectFromInput(const wchar_t* prompt, bool singleOnly, bool (*accept)(const OdDbObjectId&, void*),
                    void* context, std::vector<QvEdPick>& picked, const QvEdSelectKeywords* keywords) {
  auto& console = QvHostConsole::instance();
  const QvKeywordList keywordList(keywords && keywords->list ? keywords->list : L"");
  picked.clear();
  for (;;) {
    if (prompt)
      console.print(prompt);
    std::wstring input;
    // Running out of input counts as a cancel; otherwise a script that ends early would loop here
    // for good.
    if (!console.nextInput(input) || input == L"^C") {
      console.print(L"*Cancel*");
      picked.clear();
      return RTCAN;
    }
    console.print(input);
    if (input.empty())
      return picked.empty() ? RTNONE : RTNORM;
    std::vector<QvEdPick> found;
    Method method = kPicked;
    OdGePoint3d corner1, corner2;
    QvEdPick pick;
    // Keywords are tried first, so a caller's keyword that matches W takes the place of the window
    // method.
    int keyword = keywordList.match(input);
    if (keyword >= 0) {
      // The callback may answer with a list of entities, which are then added like picks; this
      // function frees that list. No callback or a null answer hands the keyword to the caller.
      resbuf* answer = keywords->callback ? keywords->callback(keywordList.global(keyword).c_str()) : nullptr;
      if (!answer)
        return RTKWORD;
      found = picksNamedIn(answer);
      odutRelRb(answer);
      // An answer that names no entity just prompts again, without the message or the filter call
      // of a failed pick.
      if (found.empty())
        continue;
    } else if (OdString(input).iCompare(L"W") == 0) {
      method = kWindowed;
      // The second corner is asked for only if the first was good; either failure leaves found
      // empty and is handled as a failed pick.
      if (askCorner(L"\nSpecify first corner: ", corner1) && askCorner(L"\nSpecify opposite corner: ", corner2))
        found = windowed(corner1, corner2);
    } else if (qvhost::readPick(input, pick)) {
      found.push_back(pick);
    }
    if (found.empty()) {
      tellAddFailed(picked, input);
      console.print(L"\n0 found");
      continue;
    }
    // The filters work in turn on the same object, so removals and additions add up. They get the
    // earlier picks separately, and nothing reaches picked until all have run.
    Adding adding(found, method, corner1, corner2);
    for (QvEdSSGetFilter* filter : currentFilters())
      filter->ssgetAddFilter(0, adding, idsOf(picked), adding.ids());
    for (const QvEdPick& added : adding.result()) {
      // The accept test comes after the filters, so it also covers entities that a filter put in.
      if (accept && !accept(added.id, context))
        continue;
      if (!joinedEarlierPick(picked, added))
        picked.push_back(added);
      // The point is announced even if the pick was merged into an earlier entry.
      if (added.hasPickPoint)
        qvhost::notifyPointInput(added.pickPoint);
    }
    // If everything was refused, picked is still empty and the prompt comes again.
    if (singleOnly && !picked.empty())
      return RTNORM;
  }
}

}  // namespace

int qvedSelect(const wchar_t* prompt, bool singleOnly, bool (*accept)(const OdDbObjectId&, void*), void* context,
               std::vector<QvEdPick>& picked, const QvEdSelectKeywords* keywords) {
  int result = selectFromInput(prompt, singleOnly, accept, context, picked, keywords);
  // Stored whatever the result, so a cancelled selection also clears the previous one.
  currentSelection() = picked;
  return result;
}

// Starts with the picked entity and follows the nested ones in order, ending at the one that
// ssNameX names second.
OdDbObjectIdArray qvedPickPath(const QvEdPick& pick) {
  OdDbObjectIdArray ids;
  ids.append(pick.id);
  for (const OdDbObjectId& nested : pick.nested)
    ids.append(nested);
  return ids;
}

// An entity that isn't selected, or was picked as a whole, gives an empty list and still RTNORM,
// so callers must look at the length.
int qvedGetFullSubentPathsForCurrentSelection(const OdDbObjectId& id, OdDbFullSubentPathArray& paths) {
  paths.clear();
  for (const QvEdPick& pick : currentSelection()) {
    if (pick.id != id)
      continue;
    for (const OdDbSubentId& subent : pick.subents)
      paths.append(OdDbFullSubentPath(qvedPickPath(pick), subent));
  }
  return RTNORM;
}

namespace {

QvEdSSKwordCallback& keywordCallback() {
  static QvEdSSKwordCallback callback = nullptr;
  return callback;
}

// The picks of the sets qvedSSGet made, by set number.
std::map<int64_t, std::vector<QvEdPick>>& pickedSets() {
  static std::map<int64_t, std::vector<QvEdPick>> sets;
  return sets;
}

int makeSet(const std::vector<QvEdPick>& picked, ads_name set);

// Lets callers tell apart the cases in which qvedSSGet returns the same RTERROR.
void setErrno(short value) {
  resbuf rb{};
  rb.restype = RTSHORT;
  rb.resval.rint = value;
  qvedSetVar(L"ERRNO", &rb);
}

// Holds ids in the order they were added. Entities erased later stay in it and are skipped when
// impliedPicks reads it.
std::vector<OdDbObjectId>& pickFirst() {
  static std::vector<OdDbObjectId> ids;
  return ids;
}

// "I" or "_I", alone or with further methods ("I:L:R").
bool isImplied(const std::wstring& mode) {
  const std::wstring method = mode.substr(0, mode.find(L':'));
  return method == L"I" || method == L"_I";
}

bool isAll(const std::wstring& mode) {
  return mode == L"A" || mode == L"_A" || mode == L"X" || mode == L"_X";
}

// Every entity of model space that passes the filter, in drawing order.
std::vector<QvEdPick> everyEntity(const resbuf* filter) {
  std::vector<QvEdPick> found;
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  OdDbBlockTableRecord* space = nullptr;
  if (!database || oddbOpenObjectAs(space, database->getModelSpaceId(), OdDb::kForRead) != eOk)
    return found;
  // The ids are copied and the space closed before filtering, because the filter opens entities
  // itself.
  const std::vector<OdDbObjectId> ids = space->entityIds();
  space->close();
  for (const OdDbObjectId& id : ids)
    if (!id.isErased() && qvhostPassesFilter(filter, id)) {
      QvEdPick pick{};
      pick.id = id;
      found.push_back(pick);
    }
  return found;
}

// Whether the entity's type is among the names ("LINE", or several
// separated by commas), in any letter case.
bool typeListed(const wchar_t* names, const OdString& dxfName) {
  std::wistringstream list(names ? names : L"");
  std::wstring name;
  // Names must match whole, and empty ones between commas are skipped: LINE,CIRCLE accepts a
  // circle but not LWPOLYLINE. Blanks count as part of a name.
  while (std::getline(list, name, L','))
    if (!name.empty() && dxfName.iCompare(name.c_str()) == 0)
      return true;
  return false;
}

// Groups of whole numbers held as shorts, which filters compare.
bool isShortGroup(int code) {
  return (code >= 60 && code <= 79) || (code >= 170 && code <= 179) || (code >= 270 && code <= 299);
}

// Evaluates the filter from rb up to the end of its group (a "-4 ...>"
// entry or the chain's end), combining as the group's operator says;
// rb is left after the group. data is the entity's data list.
bool groupPasses(const resbuf*& rb, const OdString& dxfName, const resbuf* data, const std::wstring& op) {
  // OR starts false and needs one true entry; the others start true and need all. For a circle,
  // the entries <OR, LINE, CIRCLE, OR> give false, then true, so the group passes.
  bool result = op != L"OR";
  bool any = false;
  while (rb) {
    const resbuf* entry = rb;
    // Moves on before the entry is judged, so that a nested call starts behind its opening entry
    // and this loop resumes behind its closing one.
    rb = rb->rbnext;
    bool value;
    if (entry->restype == -4) {
      const std::wstring text = entry->resval.rstring ? entry->resval.rstring : L"";
      if (!text.empty() && text.back() == L'>')
        break;
      // The operator is the text after the first character, in capitals: <or becomes OR. Without
      // one the group is read as AND.
      value = groupPasses(rb, dxfName, data, text.size() > 1 ? OdString(text.c_str() + 1).makeUpper().str() : L"AND");
    } else if (entry->restype == 0) {
      value = typeListed(entry->resval.rstring, dxfName);
    } else if (const resbuf* held = isShortGroup(entry->restype) ? qvhostFindGroup(data, entry->restype) : nullptr) {
      value = held->resval.rint == entry->resval.rint;
    } else {
      // Passed over without setting any, so such entries neither pass nor fail the group.
      continue;
    }
    any = true;
    if (op == L"OR")
      result = result || value;
    else
      result = result && value;
  }
  // NOT negates its entries taken together; with none that counted it passes.
  if (op == L"NOT")
    return !(any && result);
  return result;
}

// The pick-first set's entities still in the drawing, as picks.
std::vector<QvEdPick> impliedPicks() {
  std::vector<QvEdPick> picks;
  for (const OdDbObjectId& id : pickFirst())
    if (!id.isNull() && !id.isErased()) {
      QvEdPick pick{};
      pick.id = id;
      picks.push_back(pick);
    }
  return picks;
}

}  // namespace

int qvedSSSetKwordCallbackPtr(QvEdSSKwordCallback callback) {
  keywordCallback() = callback;
  return RTNORM;
}

int qvedSSGetKwordCallbackPtr(QvEdSSKwordCallback* callback) {
  if (!callback)
    return RTERROR;
  *callback = keywordCallback();
  return RTNORM;
}

int qvedSSSetFirst(const ads_name set, const ads_name) {
  // Cleared before the set is read, so a null or unreadable set leaves no pick-first selection.
  pickFirst().clear();
  int32_t length = 0;
  if (!set || qvedSSLength(set, &length) != RTNORM)
    return RTNORM;
  for (int32_t i = 0; i < length; ++i) {
    ads_name entity;
    OdDbObjectId id;
    if (qvedSSName(set, i, entity) == RTNORM && oddbGetObjectId(id, entity) == eOk)
      qvhostAddToPickFirst(id);
  }
  return RTNORM;
}

// An entity already present keeps its place and isn't added twice.
void qvhostAddToPickFirst(const OdDbObjectId& id) {
  if (std::find(pickFirst().begin(), pickFirst().end(), id) == pickFirst().end())
    pickFirst().push_back(id);
}

// Picks one of three sources by mode: everything that passes the filter, the pick-first list, or
// input. The first two return RTERROR at once when they find nothing. The set is written only on
// the way through makeSet, so on any other result it must not be used.
int qvedSSGet(const wchar_t* mode, const void* prompts, const void* keywordList, const resbuf* filter,
              ads_name set) {
  const std::wstring methods = mode ? mode : L"";
  if (isAll(methods)) {
    std::vector<QvEdPick> picked = everyEntity(filter);
    if (picked.empty())
      return RTERROR;
    currentSelection() = picked;
    return makeSet(picked, set);
  }
  if (isImplied(methods)) {
    std::vector<QvEdPick> picked = impliedPicks();
    if (picked.empty())
      return RTERROR;
    // The pick-first set becomes the current selection, so that sub-entity
    // picks of an earlier selection don't stick to its objects.
    currentSelection() = picked;
    return makeSet(picked, set);
  }
  const wchar_t* prompt = nullptr;
  // The prompts argument is an array of strings, of which the first is used. It counts only if the
  // mode contains :$, just as the keyword list needs :K.
  if (methods.find(L":$") != std::wstring::npos && prompts)
    prompt = static_cast<const wchar_t* const*>(prompts)[0];
  QvEdSelectKeywords keywords{nullptr, keywordCallback()};
  if (methods.find(L":K") != std::wstring::npos)
    keywords.list = static_cast<const wchar_t*>(keywordList);
  std::vector<QvEdPick> picked;
  auto passes = [](const OdDbObjectId& id, void* chain) {
    return qvhostPassesFilter(static_cast<const resbuf*>(chain), id);
  };
  // The filter chain travels as the untyped context. Without a filter there is no accept function
  // and all picks are taken. The plus makes the lambda a plain function pointer.
  int result = qvedSelect(prompt ? prompt : L"\nSelect objects: ", methods.find(L":S") != std::wstring::npos,
                          filter ? +passes : nullptr, const_cast<resbuf*>(filter), picked, &keywords);
  if (result == RTNONE || result == RTKWORD) {
    // Empty input and a keyword both return RTERROR; ERRNO tells them apart, 52 for the first and
    // 2 for the second.
    setErrno(result == RTNONE ? 52 : 2);
    return RTERROR;
  }
  // A cancel is passed on as it is, leaving the set and ERRNO alone.
  if (result != RTNORM)
    return result;
  return makeSet(picked, set);
}

namespace {

int makeSet(const std::vector<QvEdPick>& picked, ads_name set) {
  // Sets freed since are forgotten here too.
  for (auto it = pickedSets().begin(); it != pickedSets().end();) {
    // A set name is a zero followed by the set number, which is the map's key. If its length can't
    // be read the set is gone; erase then returns the next entry, so the loop goes on without a
    // stale iterator.
    ads_name name = {0, it->first};
    int32_t length = 0;
    it = qvedSSLength(name, &length) == RTNORM ? std::next(it) : pickedSets().erase(it);
  }
  // With two nulls this makes a new, empty set, which the loop below fills.
  qvedSSAdd(nullptr, nullptr, set);
  for (const QvEdPick& pick : picked) {
    ads_name entity;
    if (oddbGetAdsName(entity, pick.id) == eOk)
      qvedSSAdd(entity, set, set);
  }
  // Kept in picking order under the set number, because qvedGetSelectPoint uses a member's index
  // as the index into this list.
  pickedSets()[set[1]] = picked;
  setErrno(0);
  return RTNORM;
}

}  // namespace

bool qvhostPassesFilter(const resbuf* filter, const OdDbObjectId& id) {
  if (!filter)
    return true;
  OdDbEntity* entity = nullptr;
  if (oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk)
    return false;
  // The type name is copied and the entity closed before qvdbEntGet reads the same entity.
  const OdString dxfName = entity->isA()->dxfName();
  entity->close();
  ads_name name;
  resbuf* data = oddbGetAdsName(name, id) == eOk ? qvdbEntGet(name) : nullptr;
  // groupPasses moves this pointer along the chain, so it works on a copy and the caller's filter
  // stays where it was.
  const resbuf* rb = filter;
  const bool passes = groupPasses(rb, dxfName, data, L"AND");
  odutRelRb(data);
  return passes;
}

int qvedGetSelectPoint(const ads_name set, int32_t index, qv_point point, qv_point direction) {
  // Only names of the form that makeSet records can match. A null set, an unknown number or an
  // index out of range ends in RTERROR with both outputs unchanged.
  auto it = set && set[0] == 0 ? pickedSets().find(set[1]) : pickedSets().end();
  if (it == pickedSets().end() || index < 0 || static_cast<size_t>(index) >= it->second.size())
    return RTERROR;
  const QvEdPick& pick = it->second[static_cast<size_t>(index)];
  // Picks from a window, a keyword answer or the pick-first list have no point, so the call fails
  // for them.
  if (!pick.hasPickPoint)
    return RTERROR;
  // Reads each as three doubles in a row starting at x, which relies on y and z following it in
  // memory.
  const double* from[2] = {&pick.pickPoint.x, &pick.pickDirection.x};
  for (int i = 0; i < 3; ++i) {
    point[i] = from[0][i];
    direction[i] = from[1][i];
  }
  return RTNORM;
}
