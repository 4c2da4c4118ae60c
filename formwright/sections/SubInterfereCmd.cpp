/*
 * Checks one set of objects against itself, or two sets against each other, for interference and
 * leads the user through the result on the command line. The sets are selected and tested first;
 * only when something interferes are the resulting solids added to the drawing, shown and, unless
 * the user wants them, erased again. Keywords typed during a selection reach a static callback,
 * which finds its command through innerCommand and can feed nested picks back into the running
 * selection. Objects inside blocks are picked as temporary copies, which live until the command
 * object is destroyed.
 */
#include "sections/SubInterfereCmd.h"

#include <cmath>
#include <cwctype>
#include <memory>

#include "core/MeshConversionChoice.h"
#include "core/OpenObject.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "host/EntityName.h"
#include "host/Graphics.h"
#include "host/Selection.h"
#include "host/Views.h"
#include "oda/Db3dSolid.h"
#include "oda/DbBlockReference.h"
#include "oda/DbDatabase.h"
#include "oda/DbDictionary.h"
#include "oda/DbInterfereVars.h"
#include "oda/DbSubDMesh.h"
#include "oda/DbSurface.h"
#include "oda/DbSymbolTable.h"
#include "oda/RxClass.h"
#include "sharedkit/EdRegistry.h"
#include "sharedkit/GlobalVarManager.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/RxCmdManager.h"

RXCOMMAND_DEFINE_DESC(CQvSubInterfereCmd)

const wchar_t kInterfereRegistryKey[] = L"Dialogs\\OrbelCAD.Interfere.InterfereApplication";

namespace {

// Name of a shared flag that is 1 once the message about non-uniformly scaled blocks has been
// printed, so that it is not repeated for each such block.
const wchar_t kNonUniformKey[] = L"isNonUniformlyScale";
const wchar_t kHighlightValue[] = L"HighlightInterferingPairs";
const wchar_t kZoomValue[] = L"ZoomToInterferingPairs";

// Returns a copy, because the object that loadResString hands back is gone when this call ends.
std::wstring res(unsigned id, const wchar_t* text) {
  return loadResString(id, text).text();
}

// Goes through %s so that a percent sign in the text is not read as a format.
void print(const std::wstring& text) {
  qvutPrintf(L"%s", text.c_str());
}

void printFilled(unsigned id, const wchar_t* text, std::initializer_list<std::wstring> values) {
  print(fillText(res(id, text).c_str(), values));
}

std::wstring number(int64_t value) {
  return std::to_wstring(value);
}

// A null string is compared as an empty one.
bool sameNoCase(const wchar_t* a, const wchar_t* b) {
  return OdString(a ? a : L"").iCompare(b) == 0;
}

bool isKind(const OdDbObjectId& id, const OdRxClass* kind) {
  return id.objectClass() && id.objectClass()->isDerivedFrom(kind);
}

// A block holds a solid when it, or a block it references, has one.
bool blockHoldsSolid(const OdDbObjectId& blockId, int depth = 0) {
  OdDbBlockTableRecord* block = nullptr;
  // Limits the recursion. The starting block is level 0 and levels up to 64 are read; anything
  // deeper counts as holding no solid.
  if (depth > 64 || openObjectAs(block, blockId, OdDb::kForRead) != eOk)
    return false;
  // The ids are copied and the block is closed before the recursion, so no chain of open blocks
  // builds up.
  const std::vector<OdDbObjectId> entities = block->entityIds();
  block->close();
  for (const OdDbObjectId& id : entities) {
    if (id.isErased())
      continue;
    // Only solids decide the answer; a block with nothing but surfaces or meshes does not qualify.
    if (isKind(id, OdDb3dSolid::desc()))
      return true;
    if (isKind(id, OdDbBlockReference::desc())) {
      OdDbBlockReference* reference = nullptr;
      if (openObjectAs(reference, id, OdDb::kForRead) != eOk)
        continue;
      const OdDbObjectId inner = reference->blockTableRecord();
      reference->close();
      if (blockHoldsSolid(inner, depth + 1))
        return true;
    }
  }
  return false;
}

// Without a store the answer is 0, so the message would simply be printed each time.
short nonUniformShown() {
  short value = 0;
  if (QvGlobalVarManager* store = QvGlobalVarManager::instance())
    store->get(kNonUniformKey, value);
  return value;
}

void setNonUniformShown(short value) {
  if (QvGlobalVarManager* store = QvGlobalVarManager::instance())
    store->set(kNonUniformKey, value);
}

// Fails if either the profile or the subkey is unavailable. The constructor then keeps its
// defaults and the destructor saves nothing.
bool openSettingsKey(CQvEdRegistry& key) {
  CQvEdRegistry profile;
  return profile.GetCurrentProfileKeyEx() && profile.openSubKey(kInterfereRegistryKey, key);
}

// The interference command whose selection is running (also the
// command-line form INTERFERE runs inside itself); else the framework's
// current command.
CQvSubInterfereCmd*& innerCommand() {
  // Handed out by reference, so selectSet can enter itself here and later put the previous command
  // back.
  static CQvSubInterfereCmd* command = nullptr;
  return command;
}

// Prefers the command whose selection is running, since the framework may name an outer command
// instead. Otherwise the current command must have one of the two interference names and also be
// of this class.
CQvSubInterfereCmd* runningInterfereCommand() {
  if (innerCommand())
    return innerCommand();
  RxCmdManager* manager = RxCmdManager::instancePtr();
  RxCommand* command = manager ? manager->curCmdInstance() : nullptr;
  if (!command)
    return nullptr;
  const OdString name = command->cmdClassName();
  if (name.iCompare(L"INTERFERECMD") != 0 && name.iCompare(L"-INTERFERECMD") != 0)
    return nullptr;
  return dynamic_cast<CQvSubInterfereCmd*>(command);
}

// An entity name of two zeros names no object. As a callback answer it adds nothing and lets the
// selection go on, whereas a null answer would end it.
resbuf* emptyName() {
  resbuf* answer = odutNewRb(RTENAME);
  answer->resval.rlname[0] = answer->resval.rlname[1] = 0;
  return answer;
}

OdDbObjectId visualStyleNamed(const wchar_t* name) {
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  OdDbDictionary* styles = nullptr;
  if (!database || openObjectAs(styles, database->getVisualStyleDictionaryId(), OdDb::kForRead) != eOk)
    return OdDbObjectId();
  const OdDbObjectId id = styles->getAt(name);
  styles->close();
  return id;
}

// Silences command echo during the switch and restores it only if the old value could be read. A
// style name that is not found leaves the viewport as it is.
void switchViewportStyle(const wchar_t* name) {
  short echo = 1;
  const bool haveEcho = tvutads::getVar(L"CMDECHO", echo) == RTNORM;
  tvutads::setVar(L"CMDECHO", static_cast<short>(0));
  const OdDbObjectId style = visualStyleNamed(name);
  if (style.isValid())
    qvdbSetViewportVisualStyle(style);
  if (haveEcho)
    tvutads::setVar(L"CMDECHO", echo);
}

// The command-line yes/no of the result steps: RTNORM with yes set, or the
// input's other result.
int askYes(unsigned id, const wchar_t* text, bool& yes) {
  qvedInitGet(0, loadKwResString(25033, L"Y N _ Yes No").text());
  wchar_t answer[257] = L"";
  const int status = qvedGetKword(res(id, text).c_str(), answer, 256);
  const bool answered = status == RTNORM || status == RTKWORD;
  // Enter leaves the answer empty, so yes becomes false while the status still turns into RTNORM;
  // that is how the <No> default works. A cancel also sets yes to false but returns its own code.
  yes = answered && sameNoCase(answer, L"Yes");
  return status == RTNONE || answered ? RTNORM : status;
}

}  // namespace

// Loads the two saved options, with true for a value that is missing, and clears the message flag
// that an earlier command may have left set.
CQvSubInterfereCmd::CQvSubInterfereCmd() {
  if (QvGlobalVarManager* store = QvGlobalVarManager::instance())
    store->reg(2, kNonUniformKey);
  setNonUniformShown(0);
  CQvEdRegistry key;
  if (openSettingsKey(key)) {
    m_highlightPairs = key.GetValueB(kHighlightValue, true);
    m_zoomToPairs = key.GetValueB(kZoomValue, true);
  }
  m_set.setHighlightPairs(m_highlightPairs);
}

// Saves the options and erases the temporary copies of nested objects. Because this happens here,
// each early return from execute is covered without cleanup code of its own.
CQvSubInterfereCmd::~CQvSubInterfereCmd() {
  CQvEdRegistry key;
  if (openSettingsKey(key)) {
    key.SetValueB(kHighlightValue, m_highlightPairs);
    key.SetValueB(kZoomValue, m_zoomToPairs);
  }
  for (const OdDbObjectId& id : m_nestedCopies) {
    OdDbEntity* copy = nullptr;
    if (openObjectAs(copy, id, OdDb::kForWrite) != eOk)
      continue;
    copy->erase(true);
    copy->close();
  }
  m_set.release();
}

// Entry 0 belongs to the first set and entry 1 to the second. Only the second offers checK, which
// goes ahead with the first set alone. In each list the names after the underscore are the global
// ones the callback compares with.
void CQvSubInterfereCmd::setPrompts() {
  m_prompts[0] = res(7231, L"\n选择第一组对象或 [嵌套选择(N)]: ").c_str();
  m_keywordLists[0] = L"Nested _ Nested";
  m_prompts[1] = res(7239, L"\n选择第二组对象或 [嵌套选择(N)/检查第一组(K)] <检查>: ").c_str();
  m_keywordLists[1] = L"Nested checK _ Nested checK";
}

// Runs the steps in order and stops at the first that does not return RTNORM. Nothing is added to
// the drawing for display before the test has found an interference and both visual styles are
// known.
int CQvSubInterfereCmd::execute() {
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  if (!database)
    return RTCAN;
  m_viewportStyle = oddbInterfereVpVisStyle(database);
  m_objectStyle = oddbInterfereObjVisStyle(database);
  setPrompts();
  int status = selectSets();
  if (status != RTNORM)
    return status;
  status = test();
  if (status != RTNORM)
    return status;
  OdDbObjectId current;
  if (qvdbGetViewportVisualStyle(current) != RTNORM)
    return RTCAN;
  const OdDbObjectId wireframe2d = visualStyleNamed(L"2dWireframe");
  if (wireframe2d.isNull())
    return RTCAN;
  // The results are shown in the Wireframe style if the viewport is in 2dWireframe. The flag
  // records this, and both exits below switch back when it is set.
  const bool switched = current == wireframe2d;
  if (switched)
    switchViewportStyle(L"Wireframe");
  OdArray<OdDbObjectId> added;
  if (!m_set.addSolids(added)) {
    if (switched)
      switchViewportStyle(L"2dWireframe");
    return RTERROR;
  }
  // Works on a copy, so the zoom covers both sets while m_sets stays unchanged.
  OdArray<OdDbObjectId> all = m_sets[0];
  for (const OdDbObjectId& id : m_sets[1])
    all.append(id);
  m_set.zoomToObjects(all);
  showResults();
  if (switched)
    switchViewportStyle(L"2dWireframe");
  // The styles read at the start are written back only if the settings were changed during the
  // command.
  if (m_settingsChanged) {
    oddbSetInterfereVpVisStyle(database, m_viewportStyle);
    oddbSetInterfereObjVisStyle(database, m_objectStyle);
  }
  return RTNORM;
}

// Collects the checkable items of each set and picks the check: an empty second set means the
// first is compared within itself. A set without items and a failed check give the same message as
// a check without results, and all of these return RTCAN.
int CQvSubInterfereCmd::test() {
  OdArray<InterfereItem> first, second;
  const int collectedFirst = m_set.collectItems(m_sets[0], first);
  if (m_sets[1].isEmpty()) {
    if (collectedFirst != eOk || first.isEmpty()) {
      print(res(7241, L"\n对象未干涉\n"));
      return RTCAN;
    }
    // A single item has no partner to interfere with, so it gets its own message instead of a
    // check.
    if (first.length() == 1) {
      print(res(7242, L"\n第一组中仅选定了一个对象\n"));
      return RTCAN;
    }
    // The second count of 0 matters later: showResults uses it to recognise a check within one
    // set.
    m_set.setCounts(first.length(), 0);
    if (m_set.checkOneSet(m_sets[0]) != 0 || m_set.results().isEmpty()) {
      print(res(7241, L"\n对象未干涉\n"));
      return RTCAN;
    }
    return RTNORM;
  }
  const int collectedSecond = m_set.collectItems(m_sets[1], second);
  if (collectedFirst != eOk || collectedSecond != eOk || first.isEmpty() || second.isEmpty()) {
    print(res(7241, L"\n对象未干涉\n"));
    return RTCAN;
  }
  m_set.setCounts(first.length(), second.length());
  if (m_set.checkTwoSets(m_sets[0], m_sets[1]) != 0 || m_set.results().isEmpty()) {
    print(res(7241, L"\n对象未干涉\n"));
    return RTCAN;
  }
  return RTNORM;
}

// Prints the counts, asks what to do with the solids and lets the user step through the pairs. It
// expects the solids to have been added already, as it may erase them at the end.
int CQvSubInterfereCmd::showResults() {
  if (m_set.secondSetCount() != 0)
    print(L"\n" + fillText(res(7271, L"正在比较 %d 个对象和 %d 个对象。").c_str(),
                           {number(m_set.firstSetCount()), number(m_set.secondSetCount())}));
  else
    print(L"\n" + fillText(res(7270, L"互相比较 %d 个对象。").c_str(), {number(m_set.firstSetCount())}));
  int64_t first = 0, second = 0;
  m_set.countInterferingObjects(first, second);
  printFilled(7232, L"\n干涉对象 (第一组): %d\n", {number(first)});
  printFilled(7233, L"         (第二组): %d\n", {number(second)});
  printFilled(7234, L"干涉点对: %d\n", {number(m_set.results().length())});
  // The questions sit in a lambda so that each early return skips the remaining ones but still
  // reaches the erase step below.
  [&] {
    // After a cancel m_keepObjects is false, so the solids are erased just as after a No.
    if (askYes(7235, L"是否创建干涉对象？ [是(Y)/否(N)] <否(N)>: ", m_keepObjects) != RTNORM)
      return;
    // With fewer than two pairs there is nothing to step through.
    if (m_set.results().length() < 2)
      return;
    if (askYes(7237, L"\n是否缩放干涉对象对？ [是(Y)/否(N)] <否(N)>: ", m_zoomPairs) != RTNORM)
      return;
    for (;;) {
      qvedInitGet(0, loadKwResString(25034, L"N X _ Next eXit").text());
      wchar_t answer[257] = L"";
      const int status = qvedGetKword(res(7236, L"\n输入选项 [下一个(N)/退出(X)] <下一个(N)>: ").c_str(), answer, 256);
      // Enter counts as Next. The exit keyword, a cancel or an error leaves the loop.
      const bool next = status == RTNONE || ((status == RTNORM || status == RTKWORD) && sameNoCase(answer, L"Next"));
      if (!next)
        return;
      m_set.step(1, m_zoomPairs);
    }
  }();
  if (!m_keepObjects)
    m_set.eraseSolids();
  return RTNORM;
}

// RTNONE means that no object was chosen. For the first set this cancels the command; for the
// second the first set is already filled, so the command continues with that set alone. A keyword
// such as checK also continues with what has been picked.
int CQvSubInterfereCmd::selectSets() {
  for (int i = 0; i < 2; ++i) {
    const int status = selectSet(m_prompts[i], m_keywordLists[i], m_sets[i]);
    if (status == RTNONE)
      return m_sets[0].isEmpty() ? RTCAN : RTNORM;
    if (status == RTKWORD)
      return RTNORM;
    if (status != RTNORM)
      return status;
  }
  return RTNORM;
}

// Appends the picked objects to ids, with meshes converted first. RTNONE means the list is still
// empty and RTKWORD that a keyword ended the selection.
int CQvSubInterfereCmd::selectSet(const OdString& prompt, const OdString& keywords, OdArray<OdDbObjectId>& ids) {
  const std::wstring removePrompt = res(7243, L"\n删除对象: ");
  const wchar_t* prompts[2] = {prompt.c_str(), removePrompt.c_str()};
  QvEdSSKwordCallback saved = nullptr;
  qvedSSGetKwordCallbackPtr(&saved);
  qvedSSSetKwordCallbackPtr(&CQvSubInterfereCmd::interfereKeywordCallback);
  // Remembers the command that was registered before, since one interference command can run
  // inside another. The registration, the filter and the callback are undone straight after the
  // selection, before its status is looked at.
  CQvSubInterfereCmd* outer = innerCommand();
  innerCommand() = this;
  startSSGetFilterReactor();
  ads_name set = {0, 0};
  // Must be cleared for each selection, or a keyword from the previous set would be taken for one
  // given now.
  m_keywordGiven = false;
  const int status = qvedSSGet(L":$:K", prompts, keywords.c_str(), nullptr, set);
  endSSGetFilterReactor();
  innerCommand() = outer;
  qvedSSSetKwordCallbackPtr(saved);
  if (status == RTERROR) {
    // The host ends an empty selection with ERRNO 52, one a keyword ended
    // with ERRNO 2.
    short error = 0;
    tvutads::getVar(L"ERRNO", error);
    if (error != 0 && error != 52)
      return m_keywordGiven ? RTKWORD : RTERROR;
    return ids.isEmpty() ? RTNONE : RTNORM;
  }
  if (status != RTNORM)
    return status;
  int32_t length = 0;
  qvedSSLength(set, &length);
  OdDbObjectIdArray meshes;
  for (int32_t i = 0; i < length; ++i) {
    ads_name name = {0, 0};
    OdDbObjectId id;
    // An entry whose name or id cannot be resolved is skipped, and the rest of the set is still
    // used.
    if (qvedSSName(set, i, name) != RTNORM || oddbGetObjectId(id, name) != eOk)
      continue;
    if (isKind(id, OdDbSubDMesh::desc()))
      meshes.append(id);
    else
      ids.append(id);
  }
  qvedSSFree(set);
  OdDbObjectIdArray solids, surfaces;
  // The 0 returned here is not RTNORM, RTNONE or RTKWORD, so selectSets passes it on and the
  // command ends.
  if (!convertMeshSelection(meshes, solids, surfaces))
    return 0;
  for (const OdDbObjectId& id : solids)
    ids.append(id);
  for (const OdDbObjectId& id : surfaces)
    ids.append(id);
  return ids.isEmpty() ? RTNONE : RTNORM;
}

// True keeps the object out of the selection. Members of the first set are refused, so an object
// cannot be in both sets and be checked against itself. Meshes may pass, because selectSet
// converts them afterwards.
bool CQvSubInterfereCmd::isSSGetFilterObject(const OdDbObjectId& id) {
  for (const OdDbObjectId& member : m_sets[0])
    if (member == id)
      return true;
  return !isInterfereObject(id, true);
}

void CQvSubInterfereCmd::notifyFilterResult(const OdDbObjectIdArray&, const OdDbObjectIdArray&,
                                            const OdDbObjectIdArray&) {
  // Allows the message about scaled blocks to appear again the next time objects are filtered.
  setNonUniformShown(0);
}

// Solids and surfaces pass by their class alone. Meshes pass only if the caller says so, and a
// block reference must hold a solid and be scaled evenly.
bool CQvSubInterfereCmd::isInterfereObject(const OdDbObjectId& id, bool meshesAllowed) {
  if (isKind(id, OdDb3dSolid::desc()) || isKind(id, OdDbSurface::desc()))
    return true;
  if (isKind(id, OdDbSubDMesh::desc()))
    return meshesAllowed;
  if (!isKind(id, OdDbBlockReference::desc()))
    return false;
  OdDbBlockReference* reference = nullptr;
  if (openObjectAs(reference, id, OdDb::kForRead) != eOk)
    return true;
  const OdDbObjectId block = reference->blockTableRecord();
  const OdGeScale3d scale = reference->scaleFactors();
  reference->close();
  if (!blockHoldsSolid(block))
    return false;
  // Signs are dropped, so a mirrored block with scales (-2, 2, 2) counts as even, while (1, 1, 2)
  // does not. The small tolerance only absorbs rounding.
  const double x = std::fabs(scale.sx), y = std::fabs(scale.sy), z = std::fabs(scale.sz);
  if (std::fabs(x - y) < 5e-14 && std::fabs(y - z) < 5e-14 && std::fabs(x - z) < 5e-14)
    return true;
  if (nonUniformShown() != 1) {
    print(res(7273, L"\n非比例块引用不能进行干涉操作。"));
    setNonUniformShown(1);
  }
  return false;
}

resbuf* CQvSubInterfereCmd::interfereKeywordCallback(const wchar_t* keyword) {
  CQvSubInterfereCmd* command = runningInterfereCommand();
  if (!command)
    return emptyName();
  if (sameNoCase(keyword, L"Nested")) {
    resbuf* picked = command->nestedSelect();
    // A null list means that nothing was picked. Returned as it is, it would end the whole
    // selection, so an empty name takes its place.
    return picked ? picked : emptyName();
  }
  if (sameNoCase(keyword, L"Settings")) {
    command->openSettings();
    return emptyName();
  }
  if (sameNoCase(keyword, L"checK") || sameNoCase(keyword, L"eXit")) {
    // Recorded here because the selection call itself returns only an error code; selectSet reads
    // the flag to tell a keyword from a real error.
    command->m_keyword = keyword;
    command->m_keywordGiven = true;
    // No answer ends the selection as a keyword does.
    return nullptr;
  }
  return emptyName();
}

// Repeats single picks inside blocks until the user ends them and returns the chosen objects as a
// linked list of entity names, or null if there are none.
resbuf* CQvSubInterfereCmd::nestedSelect() {
  OdArray<OdDbObjectId> picked, copiedSources;
  int64_t counter = 0;
  auto countMessage = [&] {
    // The first object gets the short message; later ones also show the total. With a counter of
    // 1, the next object prints a total of 2.
    if (counter == 0)
      printFilled(7247, L"找到 %d 个", {L"1"});
    else
      printFilled(7246, L"\n找到 %d 个，总计 %d 个", {L"1", number(counter + 1)});
    ++counter;
  };
  for (;;) {
    // Enter ends the nested picks, so the input takes it.
    qvedInitGet(0, loadKwResString(25035, L"X _ eXit").text());
    ads_name entity = {0, 0};
    qv_point point = {0, 0, 0};
    OdGeMatrix3d nesting;
    std::vector<OdDbObjectId> containers;
    const int status = qvedNEntSelP(res(7240, L"\n选择嵌套对象或 [退出(X)] <退出(X)>: ").c_str(), entity, point, false,
                                    nesting, containers);
    if (status == RTKWORD) {
      wchar_t word[64] = L"";
      qvedGetInput(word, 64);
      break;
    }
    if (status == RTERROR) {
      short error = 0;
      tvutads::getVar(L"ERRNO", error);
      // ERRNO 7 is a pick that hit nothing, so the prompt comes again; another error ends the
      // picking but keeps what was chosen so far.
      if (error == 7) {
        print(res(7245, L"\n未选择对象。\n"));
        continue;
      }
      break;
    }
    if (status != RTNORM)
      break;
    OdDbObjectId id;
    if (oddbGetObjectId(id, entity) != eOk)
      continue;
    // Meshes are refused here, unlike in the normal selection filter.
    if (!isInterfereObject(id, false)) {
      printFilled(7247, L"找到 %d 个", {L"1"});
      printFilled(7248, L"\n已过滤 1 个，共 %d 个", {number(picked.length())});
      continue;
    }
    bool known = false;
    // Ignores a pick on a copy made earlier and on a source already copied in this call. A further
    // copy would put two identical bodies in the same place.
    for (const OdDbObjectId& copy : m_nestedCopies)
      known = known || copy == id;
    for (const OdDbObjectId& source : copiedSources)
      known = known || source == id;
    if (known)
      continue;
    bool already = false;
    for (const OdDbObjectId& earlier : picked)
      already = already || earlier == id;
    // Without containers the object lies directly in the drawing, so it is used itself and no copy
    // is made.
    if (already || containers.empty()) {
      qvedRedraw(entity, 3);
      qvedRedraw(nullptr, 0);
      if (already) {
        ++counter;
        printFilled(7246, L"\n找到 %d 个，总计 %d 个", {L"1", number(counter)});
      } else {
        picked.append(id);
        countMessage();
      }
      continue;
    }
    // The source is remembered only after a successful copy, so a failed one can be picked again.
    if (copyNested(id, nesting, picked)) {
      copiedSources.append(id);
      countMessage();
    }
  }
  resbuf* head = nullptr;
  // Points at the link to be filled next, so the first entry needs no special case and an empty
  // pick leaves the list null.
  resbuf** tail = &head;
  for (const OdDbObjectId& id : picked) {
    resbuf* rb = odutNewRb(RTENAME);
    oddbGetAdsName(rb->resval.rlname, id);
    *tail = rb;
    tail = &rb->rbnext;
  }
  return head;
}

// Places a copy of a nested object directly in the drawing, on a layer of the same name, and adds
// it to the picked objects. Source and layer are cloned and closed before anything is written.
// Until the copy is posted, a failure frees both clones and returns false with the drawing
// unchanged.
bool CQvSubInterfereCmd::copyNested(const OdDbObjectId& id, const OdGeMatrix3d& placement,
                                    OdArray<OdDbObjectId>& picked) {
  OdDbEntity* source = nullptr;
  if (openObjectAs(source, id, OdDb::kForRead) != eOk)
    return false;
  OdDbLayerTableRecord* sourceLayer = nullptr;
  if (openObjectAs(sourceLayer, source->layerId(), OdDb::kForRead) != eOk) {
    source->close();
    return false;
  }
  std::unique_ptr<OdDbEntity> copy(static_cast<OdDbEntity*>(source->clone()));
  std::unique_ptr<OdDbLayerTableRecord> layer(static_cast<OdDbLayerTableRecord*>(sourceLayer->clone()));
  source->close();
  sourceLayer->close();
  // The nested object has coordinates of its block, and the placement matrix moves the copy to
  // where the user sees the object.
  if (!copy || !layer || copy->transformBy(placement) != eOk)
    return false;
  // Ownership leaves the smart pointer here: the database takes the copy if posting works;
  // otherwise it is deleted by hand.
  OdDbEntity* posted = copy.release();
  const OdDbObjectId copyId = tvutads::postToDb(posted, nullptr, nullptr, false);
  if (copyId.isNull()) {
    delete posted;
    return false;
  }
  std::wstring name = layer->getName().c_str();
  // A layer from an external reference carries the reference name before a bar, which an ordinary
  // layer name may not contain. Cutting at the last bar turns "PLAN|WALLS" into "WALLS".
  const size_t bar = name.rfind(L'|');
  if (bar != std::wstring::npos) {
    name = name.substr(bar + 1);
    layer->setName(name.c_str());
  }
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  OdDbLayerTable* layers = nullptr;
  if (database && openObjectAs(layers, database->getLayerTableId(), OdDb::kForWrite) == eOk) {
    // An existing layer with this name is used as it is, even if its settings differ, and the
    // cloned layer is then freed on return. Only a missing name causes the clone to be added.
    OdDbObjectId layerId = layers->getAt(name.c_str());
    if (layerId.isNull()) {
      layerId = layers->add(layer.get());
      layer.release()->close();
    }
    posted->setLayer(layerId);
    layers->close();
  }
  posted->close();
  // From here on the destructor takes care of erasing the copy.
  m_nestedCopies.append(copyId);
  ads_name copyName = {0, 0};
  if (oddbGetAdsName(copyName, copyId) == eOk)
    qvedRedraw(copyName, 3);
  picked.append(copyId);
  return true;
}
