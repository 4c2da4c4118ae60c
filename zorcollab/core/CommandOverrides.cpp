/*
 * Puts the plug-in's save and close handlers in place of the host's and keeps the host's functions
 * in the collaboration object's slots. A handler decides from the reference edit state, the
 * modified flag, the read-only state and the file extension whether the work area saves the
 * drawing, the user is asked, or the host's function runs. Closing several documents goes through
 * closeCurrent one document at a time and stops as soon as one stays open. Installation must come
 * before the handlers can reach the host, and restoring empties the slots again.
 */
#include "core/CommandOverrides.h"

#include <cstdlib>
#include <cwchar>
#include <string>

#include "core/Collab.h"
#include "core/HostState.h"
#include "core/ResText.h"
#include "core/SharedFunctions.h"
#include "dwx/WorkArea.h"
#include "host/CommandStack.h"
#include "host/Dbmod.h"
#include "host/DocManager.h"
#include "host/SysVars.h"
#include "host/TvSystem.h"
#include "mfc/DialogDriver.h"
#include "oda/DbDatabase.h"

namespace zorcollab {
namespace {

QvEdCommandFunction saved(SavedCommand entry) {
  return theCollab().savedCommandFunctions[entry];
}

// A slot is null when the host had no such command at installation; then nothing runs.
void runHost(SavedCommand entry) {
  if (QvEdCommandFunction function = saved(entry))
    function();
}

OdDbDatabase* workingDatabase() {
  return oddbHostApplicationServices()->workingDatabase();
}

QvApDocument* documentOf(const OdDbDatabase* database) {
  QvApDocManager* manager = qvDocManagerPtr();
  return manager ? manager->document(database) : nullptr;
}

bool isDwxDocument(const QvApDocument* document) {
  return document && hasDwxExtension(document->fileName());
}

// False also when there is no work area. QSAVE and SAVEALL then fall back to the host's save,
// while askSaveAndClose leaves the drawing open.
bool saveDwxDrawing(OdDbDatabase* database) {
  CWorkArea* workArea = theCollab().workArea;
  return workArea && workArea->saveDwx(database, false);
}

// Takes an untyped pointer because onClose passes it to the host as a callback; closeCurrent calls
// it directly.
void askSaveAndClose(void* data) {
  auto* database = static_cast<OdDbDatabase*>(data);
  QvApDocument* document = documentOf(database);
  std::wstring format = resText(3792, L"是否将改动保存到%s？");
  std::wstring question = format;
  // The file name is spliced in by hand, so a "%" in it has no effect. In the built-in text the
  // marker is at 8: the first 8 characters, the name and the rest from 10 are joined. A text
  // without a marker is shown as it is.
  size_t at = format.find(L"%s");
  if (at != std::wstring::npos)
    question = format.substr(0, at) + (document ? document->fileName() : std::wstring()) + format.substr(at + 2);
  int answer = AfxMessageBox(question.c_str(), MB_YESNOCANCEL | MB_ICONQUESTION);
  // Cancel, or Yes with a failed save, keeps the document open and still marked as modified. No
  // goes on without saving.
  if (answer == IDCANCEL || (answer == IDYES && !saveDwxDrawing(database)))
    return;
  // The flag must be cleared before the host closes, or the host would see unsaved changes and ask
  // a second time.
  qvdbSetDbmod(database, 0);
  runHost(kSavedClose);
}

// Closes the current document as CLOSEALL does; false when the number of
// documents did not go down (the user cancelled, or the close failed).
bool closeCurrent() {
  QvApDocManager* manager = qvDocManagerPtr();
  // The close functions report no result, so success is read from the document count.
  const int before = manager->documentCount();
  QvApDocument* document = manager->curDocument();
  OdDbDatabase* database = document ? document->database() : nullptr;
  if (database && qvdbGetDbmod(database) != 0 && isDwxDocument(document) && !isRefEditing() &&
      !document->isReadOnly())
    askSaveAndClose(database);
  else
    runHost(kSavedClose);
  return manager->documentCount() < before;
}

void onQSave() {
  if (isRefEditing())
    return runHost(kSavedQSave);
  OdDbDatabase* database = workingDatabase();
  if (!database)
    return;
  QvApDocument* document = documentOf(database);
  // The work area is tried for any writable drawing, whatever its extension; the host saves when
  // it returns false.
  if ((document && document->isReadOnly()) || !saveDwxDrawing(database))
    runHost(kSavedQSave);
}

void onSaveAs() {
  if (isRefEditing())
    return runHost(kSavedSaveAs);
  OdDbDatabase* database = workingDatabase();
  if (!database)
    return;
  if (isDwxDocument(documentOf(database))) {
    AfxMessageBox(resText(3791, L"不能另存dwx文档，请使用导出功能。").c_str(), MB_OK);
    return;
  }
  runHost(kSavedSaveAs);
}

void onSaveAll() {
  for (QvApDocumentIterator it; !it.done(); it.step()) {
    QvApDocument* document = it.document();
    if (document->dbmod() == 0)
      continue;
    if (document->isReadOnly() || !saveDwxDrawing(document->database()))
      CTvSystem::instance()->saveDocument(document, true);
  }
}

void onClose() {
  if (isRefEditing())
    return runHost(kSavedClose);
  OdDbDatabase* database = workingDatabase();
  QvApDocument* document = documentOf(database);
  if (database && qvdbGetDbmod(database) != 0 && isDwxDocument(document) && !document->isReadOnly()) {
    // The command runs in the context of the document it is about to close, so the question and
    // the close are moved to the application context.
    qvDocManagerPtr()->executeInApplicationContext(askSaveAndClose, database);
    return;
  }
  runHost(kSavedClose);
}

void closeAllWorker(void*) {
  // Stopping at the first document that stays open keeps a cancelled question from coming back
  // forever. With three documents, a cancel at the second leaves two open.
  while (qvDocManagerPtr()->documentCount() > 0)
    if (!closeCurrent())
      return;
}

void closeOthersWorker(void*) {
  QvApDocManager* manager = qvDocManagerPtr();
  QvApDocument* kept = manager->curDocument();
  if (manager->documentCount() < 2)
    return;
  do {
    QvApDocument* other = nullptr;
    // The search starts afresh in each round because the last close changed the document list.
    for (QvApDocumentIterator it; !it.done() && !other; it.step())
      if (it.document() != kept)
        other = it.document();
    if (!other)
      break;
    // closeCurrent works on the current document, so the one to close has to be made current
    // first.
    manager->setCurDocument(other, false);
    if (!closeCurrent())
      break;
  } while (manager->documentCount() > 1);
  // Reached after a cancel too, so the user ends up in the document the command started from.
  manager->setCurDocument(kept, true);
}

void onCloseAll() {
  if (qvDocManagerPtr()->documentCount() >= 1)
    qvDocManagerPtr()->executeInApplicationContext(closeAllWorker, nullptr);
}

void onCloseOthers() {
  if (qvDocManagerPtr()->documentCount() >= 1)
    qvDocManagerPtr()->executeInApplicationContext(closeOthersWorker, nullptr);
}

// Installing and restoring both walk this table, which keeps each command paired with its slot.
const struct {
  const wchar_t* command;
  SavedCommand entry;
  QvEdCommandFunction replacement;
} kOverrides[] = {
    {L"QSAVE", kSavedQSave, onQSave},       {L"SAVEAS", kSavedSaveAs, onSaveAs},
    {L"SAVEALL", kSavedSaveAll, onSaveAll}, {L"CLOSE", kSavedClose, onClose},
    {L"CLOSEALL", kSavedCloseAll, onCloseAll}, {L"CLOSEOTHERS", kSavedCloseOthers, onCloseOthers},
};

}  // namespace

// Call it once before a restore: a second run would save the replacements as if they were the
// host's functions, and the handlers would then call themselves.
void installCommandOverrides() {
  for (const auto& override : kOverrides) {
    QvEdCommand* command = odedRegCmds()->lookupGlobalCmd(override.command);
    theCollab().savedCommandFunctions[override.entry] = command ? command->function : nullptr;
    if (command)
      command->function = override.replacement;
  }
}

void restoreCommandOverrides() {
  for (const auto& override : kOverrides) {
    QvEdCommandFunction& entry = theCollab().savedCommandFunctions[override.entry];
    if (entry)
      if (QvEdCommand* command = odedRegCmds()->lookupGlobalCmd(override.command))
        command->function = entry;
    // Clearing the slot makes a repeated restore do nothing.
    entry = nullptr;
  }
}

}  // namespace zorcollab
