/*
 * Registers commands in order of arrival and finds them by name without regard to case. Different
 * groups may use the same global name; lookups walk back from the newest, so the latest
 * registration wins and removing it uncovers the earlier one. The stack owns the commands through
 * unique_ptr, so pointers handed out survive growth of the list but not removal of their command.
 */
#include "host/CommandStack.h"

#include <algorithm>

namespace {

const QvEdCommand* findLatest(const std::vector<std::unique_ptr<QvEdCommand>>& commands, const wchar_t* name, bool global) {
  if (!name)
    return nullptr;
  for (auto it = commands.rbegin(); it != commands.rend(); ++it)
    if ((global ? (*it)->globalName : (*it)->localName).iCompare(name) == 0)
      return it->get();
  return nullptr;
}

}  // namespace

OdResult OdEdCommandStack::addCommand(const wchar_t* group, const wchar_t* globalName, const wchar_t* localName,
                                      int32_t flags, QvEdCommandFunction function, OdEdUIContext* uiContext,
                                      int functionCode, HINSTANCE resourceModule, QvEdCommand** command) {
  if (!globalName || !*globalName || !function)
    return eInvalidInput;
  OdString groupName(group);
  // Only the pair of group and global name must be unique; a repeated local name is accepted.
  for (const auto& c : m_commands)
    if (c->group.iCompare(groupName) == 0 && c->globalName.iCompare(globalName) == 0)
      return eDuplicateKey;
  // A null or empty local name becomes the global name, so the command can still be found by a
  // local lookup.
  m_commands.push_back(std::make_unique<QvEdCommand>(
      QvEdCommand{groupName, globalName, localName && *localName ? localName : globalName, flags, function,
                  uiContext, functionCode, resourceModule}));
  if (command)
    *command = m_commands.back().get();
  return eOk;
}

OdResult OdEdCommandStack::removeCmd(const wchar_t* group, const wchar_t* globalName) {
  auto it = std::find_if(m_commands.begin(), m_commands.end(), [&](const auto& c) {
    return c->group.iCompare(group) == 0 && c->globalName.iCompare(globalName) == 0;
  });
  if (it == m_commands.end())
    return eKeyNotFound;
  m_commands.erase(it);
  return eOk;
}

OdResult OdEdCommandStack::removeGroup(const wchar_t* group) {
  // remove_if only moves the kept commands forward and returns where the leftovers begin. If that
  // is the end, no command was in the group.
  auto first = std::remove_if(m_commands.begin(), m_commands.end(),
                              [&](const auto& c) { return c->group.iCompare(group) == 0; });
  if (first == m_commands.end())
    return eKeyNotFound;
  m_commands.erase(first, m_commands.end());
  return eOk;
}

QvEdCommand* OdEdCommandStack::lookupGlobalCmd(const wchar_t* name) const {
  return const_cast<QvEdCommand*>(findLatest(m_commands, name, true));
}

const QvEdCommand* OdEdCommandStack::lookupLocalCmd(const wchar_t* name) const {
  return findLatest(m_commands, name, false);
}

const QvEdCommand* OdEdCommandStack::lookupCmd(const wchar_t* typed) const {
  if (!typed)
    return nullptr;
  // For "_LINE" the global name LINE is tried first. If there is none, the whole text, underscore
  // included, goes through the lookups below.
  if (typed[0] == L'_')
    if (const QvEdCommand* global = lookupGlobalCmd(typed + 1))
      return global;
  // Without an underscore a local name takes precedence over an equal global one.
  const QvEdCommand* local = lookupLocalCmd(typed);
  return local ? local : lookupGlobalCmd(typed);
}

OdEdCommandStack* odedRegCmds() {
  static OdEdCommandStack stack;
  return &stack;
}
