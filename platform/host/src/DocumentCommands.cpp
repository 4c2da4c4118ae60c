// The host's commands that save and close drawings, and its document-save
// service. They sit on the command stack (group "QVAD") so that modules
// can look them up and replace their functions.
#include <string>

#include "HostCommands.h"
#include "host/CommandStack.h"
#include "host/Console.h"
#include "host/DocManager.h"
#include "host/EdInput.h"
#include "host/Host.h"
#include "host/TvSystem.h"
#include "mfc/DialogDriver.h"

namespace qvhost {
namespace {

std::wstring shownName(const QvApDocument* document) {
  return document->fileName().empty() ? std::wstring(L"Drawing") : document->fileName();
}

// Closes the document after asking to save its changes; false when the
// user cancelled (or the save failed).
bool closeAsking(QvApDocument* document) {
  if (document->dbmod() != 0) {
    std::wstring question = L"Save changes to " + shownName(document) + L"?";
    int answer = AfxMessageBox(question.c_str(), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL || (answer == IDYES && !saveDocument(document, true)))
      return false;
  }
  qvDocManagerPtr()->closeDocument(document);
  return true;
}

void quickSave() {
  if (QvApDocument* document = qvDocManagerPtr()->curDocument())
    saveDocument(document, true);
}

void saveAs() {
  if (QvApDocument* document = qvDocManagerPtr()->curDocument())
    saveDocument(document, false);
}

void saveAll() {
  QvApDocumentIterator it;
  for (; !it.done(); it.step())
    if (it.document()->dbmod() != 0)
      saveDocument(it.document(), true);
}

void close() {
  if (QvApDocument* document = qvDocManagerPtr()->curDocument())
    closeAsking(document);
}

void closeAll() {
  QvApDocManager* manager = qvDocManagerPtr();
  while (manager->curDocument())
    if (!closeAsking(manager->curDocument()))
      return;
}

void closeOthers() {
  QvApDocManager* manager = qvDocManagerPtr();
  QvApDocument* kept = manager->curDocument();
  QvApDocumentIterator it;
  for (; !it.done(); it.step())
    if (it.document() != kept && !closeAsking(it.document()))
      break;
  manager->activateDocument(kept);
}

// Ends the session at once; the drawings close with the host.
void quit() {
  QvHost::instance().endScript();
}

const struct {
  const wchar_t* name;
  QvEdCommandFunction function;
} kCommands[] = {
    {L"QSAVE", quickSave}, {L"SAVEAS", saveAs},           {L"SAVEALL", saveAll}, {L"CLOSE", close},
    {L"CLOSEALL", closeAll}, {L"CLOSEOTHERS", closeOthers}, {L"QUIT", quit},
};

}  // namespace

bool saveDocument(QvApDocument* document, bool useName) {
  if (!document)
    return false;
  std::wstring path = useName && !document->isReadOnly() ? document->fileName() : std::wstring();
  if (path.empty()) {
    if (document->isReadOnly())
      QvHostConsole::instance().print(L"\n" + shownName(document) + L" is read-only.");
    wchar_t typed[4096] = L"";
    if (qvedGetString(1, L"\nFile name: ", typed, 4096) != RTNORM || !*typed)
      return false;
    path = typed;
  }
  bool saved = document->database()->saveAs(path.c_str()) == eOk;
  QvHostConsole::instance().print((saved ? L"\nSaved " : L"\nCan't save ") + path + L".");
  if (saved) {
    document->setFileName(path);
    document->setReadOnly(false);
    document->setDbmod(0);
  }
  return saved;
}

void registerDocumentCommands() {
  for (const auto& command : kCommands)
    odedRegCmds()->addCommand(L"QVAD", command.name, command.name, 0, command.function);
}

}  // namespace qvhost

bool CTvSystem::saveDocument(QvApDocument* document, bool useName) {
  return qvhost::saveDocument(document, useName);
}
