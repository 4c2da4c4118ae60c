/*
 * Answers questions about the current drawing and its layers, asks before a large table is made,
 * and runs the selection of tables on the command line. selectTables and keywordCallback share one
 * static state: the keywords go in before the callback is installed, and the recognised index is
 * read once the selection has ended, so one selection must not run inside another. Objects opened
 * here are closed again before the function returns.
 */
#include "util/DrawingTools.h"

#include <vector>

#include "core/OpenTable.h"
#include "core/ResText.h"
#include "host/EdInput.h"
#include "host/EntityName.h"
#include "host/Selection.h"
#include "host/SysVars.h"
#include "host/TvSystem.h"
#include "oda/DbDatabase.h"
#include "oda/RxClass.h"
#include "sharedkit/QvUiTaskDialog.h"
#include "win/Window.h"

namespace TableCmdUtil {

namespace {

// Reads one of two layer flags. False also covers a null entity and a layer that does not open, so
// it does not prove that the layer is unlocked or on.
bool layerFlag(const OdDbEntity* entity, bool locked) {
  OdDbLayerTableRecord* layer = nullptr;
  if (!entity || openObjectById(layer, entity->layerId(), OdDb::kForRead) != eOk)
    return false;
  bool flag = locked ? layer->isLocked() : layer->isOff();
  layer->close();
  return flag;
}

// The keywords of the selection in progress and the one typed.
struct SelectionKeywords {
  std::vector<OdString> keywords;
  // Position in keywords; -1 until a typed word matches.
  int recognised = -1;
};

// Static because the callback receives only the typed text and has no argument through which the
// state could be passed.
SelectionKeywords& selectionKeywords() {
  static SelectionKeywords state;
  return state;
}

// A keyword of the list ends the selection (the host's selection ends when
// the callback gives no answer).
resbuf* keywordCallback(const wchar_t* typed) {
  SelectionKeywords& state = selectionKeywords();
  for (size_t i = 0; i < state.keywords.size(); ++i)
    if (state.keywords[i].iCompare(typed) == 0) {
      // Both ways out return null, so this index alone tells a listed keyword from other input.
      state.recognised = static_cast<int>(i);
      return nullptr;
    }
  return nullptr;
}

}  // namespace

OdDbDatabase* currentDatabase() {
  QvApDocManager* manager = qvDocManagerPtr();
  QvApDocument* document = manager ? manager->curDocument() : nullptr;
  return document ? document->database() : nullptr;
}

int getCurMeasurement() {
  OdDbDatabase* database = currentDatabase();
  return database ? database->getMEASUREMENT() : -1;
}

bool isOnLockedLayer(const OdDbObjectId& entityId) {
  OdDbEntity* entity = nullptr;
  if (openObjectById(entity, entityId, OdDb::kForRead) != eOk)
    return false;
  // The layer id is read from the entity, so the entity stays open until layerFlag has returned.
  bool locked = layerFlag(entity, true);
  entity->close();
  return locked;
}

bool isOnLayerOff(const OdDbEntity* entity) {
  // The entity is the caller's: it has to be open already and is not closed here.
  return layerFlag(entity, false);
}

bool confirmLargeTable() {
  CQvUiTaskDialog dialog;
  dialog.SetWindowTitle(tableText(10141, L"Table - Large Number of Cells"));
  dialog.SetMainInstruction(
      tableText(10142, L"This table will contain more than 2000 cells. Do you want to create it anyway?"));
  dialog.SetContent(tableText(10143,
                              L"Large tables consume system resource quickly, which can reduce performace. You might "
                              L"want to consider creating several smaller ones instread."));
  dialog.SetCommonButtons(TDCBF_YES_BUTTON | TDCBF_NO_BUTTON);
  // Closing the question with anything but Yes counts as a refusal.
  return dialog.DoModal(GetActiveWindow()) == IDYES;
}

bool selectTables(const OdString& prompt, const std::vector<OdRxClass*>& classes,
                  const std::vector<OdString>& keywords, OdDbObjectIdArray& out, int& keywordIndex) {
  SelectionKeywords& state = selectionKeywords();
  state.keywords = keywords;
  // Reset first, so that an index left by the previous selection is not taken for this one.
  state.recognised = -1;
  out.clear();
  keywordIndex = -1;
  std::wstring keywordText;
  for (const OdString& keyword : keywords)
    keywordText += (keywordText.empty() ? L"" : L" ") + keyword.str();
  std::wstring prompts[2] = {prompt.str(), L"\n               "};
  // These pointers refer into prompts, which therefore has to outlive the selection call.
  const wchar_t* promptTexts[2] = {prompts[0].c_str(), prompts[1].c_str()};
  // An option is added only together with its argument: a prompt and keywords give "_:C:U:A:$:K",
  // neither gives "_:C:U:A".
  std::wstring mode = L"_:C:U:A";
  if (!prompt.isEmpty())
    mode += L":$";
  if (!keywords.empty())
    mode += L":K";
  QvEdSSKwordCallback previous = nullptr;
  qvedSSGetKwordCallbackPtr(&previous);
  qvedSSSetKwordCallbackPtr(keywordCallback);
  ads_name set = {0, 0};
  int result = qvedSSGet(mode.c_str(), prompt.isEmpty() ? nullptr : promptTexts,
                         keywords.empty() ? nullptr : keywordText.c_str(), nullptr, set);
  // Put back before the result is looked at, so that no path leaves keywordCallback installed.
  qvedSSSetKwordCallbackPtr(previous);
  if (result == RTERROR) {
    // Stays -1 when the selection failed without a listed keyword.
    keywordIndex = state.recognised;
  } else if (result == RTNORM) {
    wchar_t input[128] = L"";
    qvedGetInput(input, 128);
    // A keyword takes precedence over the picked entities: when one matches, out stays empty and
    // the set is only freed.
    for (size_t i = 0; i < keywords.size() && keywordIndex < 0; ++i)
      if (keywords[i].iCompare(input) == 0)
        keywordIndex = static_cast<int>(i);
    if (keywordIndex < 0) {
      int32_t length = 0;
      qvedSSLength(set, &length);
      for (int32_t i = 0; i < length; ++i) {
        ads_name entity;
        OdDbObjectId id;
        if (qvedSSName(set, i, entity) != RTNORM || oddbGetObjectId(id, entity) != eOk || id.isNull())
          continue;
        // The host does not filter by class: the classes are kept here.
        for (OdRxClass* kind : classes)
          if (id.objectClass() && id.objectClass()->isDerivedFrom(kind)) {
            // The break keeps an entity that derives from two of the classes from being added
            // twice.
            out.append(id);
            break;
          }
      }
    }
    qvedSSFree(set);
  }
  qvedSSSetFirst(nullptr, nullptr);
  return !out.isEmpty() || keywordIndex >= 0;
}

}  // namespace TableCmdUtil

CTvCommandContext* getActiveCommandContext() {
  // The returned pointer refers to a context inside the manager's entry, so the caller must not
  // delete it.
  CTvCommandContextManager* contexts = CTvSystem::instance()->commandContextManager();
  if (CTvCommandContextManager::Entry* current = contexts->currentEntry())
    return &current->context;
  return &contexts->defaultEntry().context;
}
