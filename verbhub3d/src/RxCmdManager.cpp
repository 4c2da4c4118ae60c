/*
 * Registers commands with the host's command stack and runs their objects. cmdEntryPoint creates a
 * command, lists it under the current document while it executes, then unlists and deletes it,
 * rolling the drawing back if it threw. Messages go to the newest command listed for the current
 * document. The entry points work through one counted instance and do nothing before initInstance
 * has made it.
 */
#include "verbhub3d/RxCmdManager.h"

#include <algorithm>
#include <cwctype>

#include "HostWindow.h"
#include "host/CommandFailure.h"
#include "host/CommandStack.h"
#include "oda/Alloc.h"
#include "verbhub3d/ResourceHandle.h"
#include "verbhub3d/RxCommand.h"
#include "win/Module.h"

template <>
RxCmdManager* Singleton<RxCmdManager>::ms_Singleton = nullptr;

// Memory comes from the host's allocator, so it must go back through odrxFree in the matching
// delete.
void* RxCmdManager::operator new(size_t size) {
  if (void* memory = odrxAlloc(size))
    return memory;
  throw std::bad_alloc();
}

void RxCmdManager::operator delete(void* memory) {
  odrxFree(memory);
}

RxCmdManager::RxCmdManager() = default;

RxCmdManager::~RxCmdManager() {
  // Without the main window the registrations stay as they are in the host, and releaseInstance
  // still clears the pointer.
  if (hostMainWindowExists()) {
    m_quitting = true;
    for (const auto& command : m_registered)
      odedRegCmds()->removeCmd(command.group, command.globalName);
    m_registered.clear();
    m_runningCommands.clear();
    if (ms_Singleton == this)
      ms_Singleton = nullptr;
    m_quitting = false;
  }
}

void RxCmdManager::initInstance() {
  // The new object has to enter itself in ms_Singleton while it is constructed, since the count
  // below is reached through that pointer.
  if (!ms_Singleton)
    new RxCmdManager;
  ++ms_Singleton->m_users;
}

void RxCmdManager::releaseInstance() {
  if (ms_Singleton && --ms_Singleton->m_users <= 0) {
    delete ms_Singleton;
    ms_Singleton = nullptr;
  }
}

void RxCmdManager::removeModuleCmds(HINSTANCE module) {
  // The predicate also unregisters the command from the host. remove_if applies it once to each
  // element, so no command is removed twice.
  auto kept = std::remove_if(m_registered.begin(), m_registered.end(), [module](const Registration& command) {
    if (command.module != module)
      return false;
    odedRegCmds()->removeCmd(command.group, command.globalName);
    return true;
  });
  m_registered.erase(kept, m_registered.end());
}

OdResult RxCmdManager::registerCmd2(RxCommandCreateFunc create, RxCommandEntryFunc entry, const wchar_t* group,
                                    const wchar_t* globalName, const wchar_t* localName, int flags) {
  if (!create)
    return eInvalidInput;
  HINSTANCE resources = RxCommand::m_resourceHandle ? RxCommand::m_resourceHandle : g_ResourceHandle();
  OdResult result =
      odedRegCmds()->addCommand(group, globalName, localName, flags, entry, nullptr, 0, resources, nullptr);
  if (result != eOk)
    return result;
  HMODULE owner = nullptr;
  // The owner is found from the entry function's address, which is what removeModuleCmds later
  // matches. The unchanged-refcount flag keeps this lookup from holding the module in memory.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(entry), &owner);
  m_registered.push_back({OdString(group), OdString(globalName), owner});
  return eOk;
}

OdResult RxCmdManager::registerCmd(RxCommandCreateFunc, RxCommandEntryFunc) {
  return eOk;
}

void RxCmdManager::cmdEntryPoint(RxCommandCreateFunc create) {
  RxCmdManager* manager = ms_Singleton;
  if (!manager || !create)
    return;
  QvCommandRollback rollback;
  RxCommand* command = nullptr;
  try {
    command = create();
  } catch (...) {
    qvhostReportCommandException();
    return;
  }
  if (!command)
    return;
  manager->addCmdInst(command);
  // Whatever the command throws (a failed allocation, the drawing library,
  // the modeller) ends it here: the object leaves the running list and puts
  // its variables back, and then the drawing goes back to what it was.
  bool failed = false;
  try {
    command->execute();
  } catch (...) {
    qvhostReportCommandException();
    failed = true;
  }
  manager->removeCmdInst(command);
  delete command;
  if (failed)
    rollback.rollBack();
}

void RxCmdManager::msgEntryPoint(MSG* message) {
  if (!ms_Singleton)
    return;
  if (RxCommand* command = ms_Singleton->curCmdInstance())
    command->OnMessage(message);
}

void RxCmdManager::addCmdInst(RxCommand* command) {
  if (command)
    m_runningCommands[qvDocManagerPtr()->curDocument()].push_back(command);
}

void RxCmdManager::removeCmdInst(RxCommand* command) {
  if (!command)
    return;
  // Looks through the lists of all documents, because the current document may have changed while
  // the command ran. Erasing the map entry invalidates the iterator, so the method returns at
  // once.
  for (auto entry = m_runningCommands.begin(); entry != m_runningCommands.end(); ++entry) {
    auto& commands = entry->second;
    auto found = std::find(commands.begin(), commands.end(), command);
    if (found == commands.end())
      continue;
    commands.erase(found);
    if (commands.empty())
      m_runningCommands.erase(entry);
    return;
  }
}

RxCommand* RxCmdManager::curCmdInstance() const {
  auto entry = m_runningCommands.find(qvDocManagerPtr()->curDocument());
  if (entry == m_runningCommands.end() || entry->second.empty())
    return nullptr;
  // Commands are appended as they start, so the last one is the innermost.
  return entry->second.back();
}

// Ignores case: "ab" and "AB" both give 65 * 131 + 66 = 8581. A null or empty name gives 0, and
// long names wrap around at 64 bits.
uint64_t RxCmdManager::getHashValue(const wchar_t* name) {
  uint64_t hash = 0;
  for (const wchar_t* c = name; c && *c; ++c)
    hash = hash * 131 + static_cast<uint64_t>(towupper(static_cast<wint_t>(*c)));
  return hash;
}
