/*
 * Runs the module's commands as short-lived objects. The manager publishes itself in g_manager
 * when built, registers entry functions with the host and remembers the accepted ones for removal
 * at its end. When the host calls an entry function, cmdEntryPoint creates the command, lists it
 * under the current document, executes it and deletes it. The command base adds input-point
 * monitoring and undo blocks with counted inner marks, which a command switches on and off itself.
 */
#include "core/CmdManager.h"

#include <algorithm>

#include "core/ResText.h"
#include "host/CommandStack.h"
#include "host/Format.h"
#include "host/Host.h"
#include "oda/Alloc.h"
#include "oda/DbDatabase.h"
#include "win/Window.h"

namespace {

RxCmdManager* g_manager = nullptr;

bool hostMainWindowExists() {
  HWND window = qds_getmainhwnd();
  return window && IsWindow(window);
}

OdDbDatabase* workingDatabase() {
  return oddbHostApplicationServices()->workingDatabase();
}

}  // namespace

void* RxCommand::operator new(size_t size) {
  if (void* memory = odrxAlloc(size))
    return memory;
  throw std::bad_alloc();
}

void* RxCommand::operator new(size_t size, const std::nothrow_t&) noexcept {
  return odrxAlloc(size);
}

void RxCommand::operator delete(void* memory) {
  odrxFree(memory);
}

// The language calls this form when a constructor throws after the nothrow new, so it must free
// through the same heap.
void RxCommand::operator delete(void* memory, const std::nothrow_t&) noexcept {
  odrxFree(memory);
}

// addRef and release do nothing, so a registered monitor does not keep the command alive; it has
// to be taken out before the object goes. Inside a destructor the call reaches RxCommand's own
// deActiveIPM, not a derived override.
RxCommand::~RxCommand() {
  deActiveIPM();
}

OdResult RxCommand::monitorInputPoint(const QvEdInputPoint& input, QvEdInputPointMonitorResult&) {
  m_lastInputPoint = input.computedPoint();
  m_lastInputPointValid = true;
  return eOk;
}

const RxCommandDesc* RxCommand::CmdDesc() {
  static const RxCommandDesc desc = {L"RxCommand", nullptr};
  return &desc;
}

const RxCommandDesc* RxCommand::GetDesc() const {
  return CmdDesc();
}

// Compares descriptor addresses, not class names. This works because CmdDesc returns the same
// static object on each call; null matches nothing.
bool RxCommand::IsKindOf(const RxCommandDesc* desc) const {
  for (const RxCommandDesc* own = GetDesc(); own; own = own->parent)
    if (own == desc)
      return true;
  return false;
}

void RxCommand::activeIPM() {
  if (m_monitorActive)
    return;
  // Drops the point of an earlier monitoring period, so that it does not pass for a new one.
  m_lastInputPointValid = false;
  if (QvApDocument* document = qvDocManagerPtr()->curDocument())
    document->inputPointManager()->addPointMonitor(this);
  m_monitorActive = true;
}

void RxCommand::deActiveIPM() {
  if (!m_monitorActive)
    return;
  if (QvApDocManager* manager = qvDocManagerPtr())
    if (QvApDocument* document = manager->curDocument())
      document->inputPointManager()->removePointMonitor(this);
  m_monitorActive = false;
}

// A block still open is closed first, so a new one starts instead of nesting. A null name falls
// back to the command's class name.
void RxCommand::setUndoBegin(const wchar_t* name) {
  OdDbDatabase* database = workingDatabase();
  if (!database)
    return;
  if (database->isUndoBlockStarted())
    database->blockUndoRecording(false);
  database->blockUndoRecording(true);
  database->startUndoRecord(name ? OdString(name) : OdString(cmdClassName()));
}

void RxCommand::setUndoMark() {
  if (OdDbDatabase* database = workingDatabase())
    database->startUndoRecord(nullptr);
  ++m_undoMarks;
}

// The count keeps a command from undoing past its own marks into work done before them: after two
// marks, a third call does nothing.
void RxCommand::undoBack() {
  if (m_undoMarks == 0)
    return;
  if (OdDbDatabase* database = workingDatabase())
    database->undo();
  --m_undoMarks;
}

void RxCommand::setUndoEnd() {
  OdDbDatabase* database = workingDatabase();
  if (database && database->isUndoBlockStarted())
    database->blockUndoRecording(false);
}

std::wstring RxCommand::RToSEx(double value, double limit) const {
  wchar_t text[512] = L"";
  // The sign is ignored and the limit itself still counts as within: with limit 1000, -1500 takes
  // mode 1 and 1000 takes mode -1.
  qvdbRToS(value, std::fabs(value) > limit ? 1 : -1, -1, text, 512);
  return text;
}

HINSTANCE RxCommand::resourceHandle() const {
  return loadTableResModule();
}

RxCmdManager::RxCmdManager() {
  g_manager = this;
}

RxCmdManager::~RxCmdManager() {
  // Without a live main window the host's command stack is left alone and only the manager's own
  // lists are emptied.
  if (hostMainWindowExists()) {
    m_quitting = true;
    for (const auto& command : m_registered)
      odedRegCmds()->removeCmd(command.first, command.second);
  }
  m_registered.clear();
  m_running.clear();
  // A manager built later may have taken over the pointer, and then it stays.
  if (g_manager == this)
    g_manager = nullptr;
}

void* RxCmdManager::operator new(size_t size) {
  if (void* memory = odrxAlloc(size))
    return memory;
  throw std::bad_alloc();
}

void* RxCmdManager::operator new(size_t size, const std::nothrow_t&) noexcept {
  return odrxAlloc(size);
}

void RxCmdManager::operator delete(void* memory) {
  odrxFree(memory);
}

void RxCmdManager::operator delete(void* memory, const std::nothrow_t&) noexcept {
  odrxFree(memory);
}

RxCmdManager* RxCmdManager::current() {
  return g_manager;
}

// The create function is only checked here; the host receives the entry function, which must pass
// the same create function to cmdEntryPoint.
OdResult RxCmdManager::registerCmd2(RxCommandCreateFunc create, RxCommandEntryFunc entry, const wchar_t* globalName,
                                    const wchar_t* localName, int flags) {
  if (!create)
    return eInvalidInput;
  const wchar_t* group = L"QVAD_COMMAND_GROUP";
  OdResult result =
      odedRegCmds()->addCommand(group, globalName, localName, flags, entry, nullptr, 0, loadTableResModule(), nullptr);
  if (result != eOk)
    return result;
  // Recorded only after the host accepted the command, so the destructor does not remove a name
  // that was refused.
  m_registered.emplace_back(OdString(group), OdString(globalName));
  return eOk;
}

void RxCmdManager::cmdEntryPoint(RxCommandCreateFunc create) {
  RxCmdManager* manager = g_manager;
  if (!manager || !create)
    return;
  RxCommand* command = create();
  if (!command)
    return;
  // Taken once before the run, so the command is unlisted under the same key even if it switches
  // documents.
  QvApDocument* document = qvDocManagerPtr()->curDocument();
  manager->m_running[document].push_back(command);
  auto finish = [&]() {
    auto& running = manager->m_running[document];
    running.erase(std::remove(running.begin(), running.end(), command), running.end());
    if (running.empty())
      manager->m_running.erase(document);
    delete command;
  };
  try {
    command->execute();
  } catch (...) {
    // A command that throws is also unlisted and deleted before the exception goes on to the host.
    finish();
    throw;
  }
  finish();
}
