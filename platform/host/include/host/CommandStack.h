// The host's command stack: commands by group, global and local name.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "host/Export.h"
#include "oda/OdResult.h"
#include "oda/OdString.h"
#include "win/Types.h"

class OdEdUIContext;
typedef void (*QvEdCommandFunction)();

struct QvEdCommand {
  OdString group;
  OdString globalName;
  OdString localName;
  int32_t flags;
  QvEdCommandFunction function;
  OdEdUIContext* uiContext;
  int functionCode;
  HINSTANCE resourceModule;
};

class QVHOST_API OdEdCommandStack {
public:
  // eInvalidInput without a global name or function; eDuplicateKey when the
  // group already has the global name. A missing local name is the global.
  OdResult addCommand(const wchar_t* group, const wchar_t* globalName, const wchar_t* localName, int32_t flags,
                      QvEdCommandFunction function, OdEdUIContext* uiContext = nullptr, int functionCode = -1,
                      HINSTANCE resourceModule = nullptr, QvEdCommand** command = nullptr);
  // eKeyNotFound when the group has no such command.
  OdResult removeCmd(const wchar_t* group, const wchar_t* globalName);
  OdResult removeGroup(const wchar_t* group);

  // The command of that global name (the latest registered wins), or null.
  // Its function may be replaced (a module overriding a host command).
  QvEdCommand* lookupGlobalCmd(const wchar_t* name) const;
  const QvEdCommand* lookupLocalCmd(const wchar_t* name) const;
  // As typed: "_NAME" is the global name NAME when there is one; otherwise
  // the text is a local name, then a global one ("_VLIDE" itself).
  const QvEdCommand* lookupCmd(const wchar_t* typed) const;

private:
  std::vector<std::unique_ptr<QvEdCommand>> m_commands;
};

QVHOST_API OdEdCommandStack* odedRegCmds();
