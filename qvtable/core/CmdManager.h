// The table module's own command framework: a command manager that
// registers the module's commands with the host and runs one command object
// per run, and the command-object base those objects derive from. A reduced
// variant of the 3D command framework: no system-variable stack, no
// selection helpers; commands restore what they change themselves.
#pragma once
#include <map>
#include <new>
#include <string>
#include <vector>

#include "host/DocManager.h"
#include "host/InputPointMonitor.h"
#include "oda/OdResult.h"
#include "oda/OdString.h"
#include "win/Types.h"

class OdEdUIContext;
class RxCommand;
typedef RxCommand* (*RxCommandCreateFunc)();
typedef void (*RxCommandEntryFunc)();

struct RxCommandDesc {
  const wchar_t* className;
  const RxCommandDesc* parent;
};

// Gives a command class its descriptor, chained to RxCommand's.
#define RXCOMMAND_DECLARE_DESC()         \
public:                                  \
  static const RxCommandDesc* CmdDesc(); \
  const RxCommandDesc* GetDesc() const override { return CmdDesc(); }

#define RXCOMMAND_DEFINE_DESC(ClassName)                                      \
  const RxCommandDesc* ClassName::CmdDesc() {                                 \
    static const RxCommandDesc desc = {L## #ClassName, RxCommand::CmdDesc()}; \
    return &desc;                                                             \
  }

class RxCommand : public QvEdInputPointMonitor {
public:
  // Command objects live in the drawing library's heap; the nothrow form
  // lets a create function return null when memory runs out.
  static void* operator new(size_t size);
  static void* operator new(size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* memory);
  static void operator delete(void* memory, const std::nothrow_t&) noexcept;

  RxCommand() = default;
  ~RxCommand() override;
  RxCommand(const RxCommand&) = delete;
  RxCommand& operator=(const RxCommand&) = delete;

  void addRef() override {}
  void release() override {}
  OdResult monitorInputPoint(const QvEdInputPoint& input, QvEdInputPointMonitorResult& result) override;

  virtual const RxCommandDesc* GetDesc() const;
  virtual void activeIPM();
  virtual void deActiveIPM();
  virtual void setUndoBegin(const wchar_t* name);
  virtual void setUndoMark();
  // Takes back the newest inner mark; with none left, nothing.
  virtual void undoBack();
  virtual void setUndoEnd();
  virtual std::wstring RToSEx(double value, double limit) const;
  virtual OdString groupName() const { return L"QVAD_COMMAND_GROUP"; }
  virtual OdString localName() const { return cmdClassName(); }
  virtual int commandFlags() const { return 0; }
  virtual OdEdUIContext* UIContext() const { return nullptr; }
  virtual int functionCode() const { return -1; }
  // The table resource module.
  virtual HINSTANCE resourceHandle() const;
  virtual const wchar_t* cmdClassName() const = 0;
  virtual int execute() = 0;

  static const RxCommandDesc* CmdDesc();
  bool IsKindOf(const RxCommandDesc* desc) const;
  bool isIPMActive() const { return m_monitorActive; }
  int numUndoMarks() const { return m_undoMarks; }

private:
  OdGePoint3d m_lastInputPoint;
  bool m_lastInputPointValid = false;
  bool m_monitorActive = false;
  int m_undoMarks = 0;
};

class RxCmdManager {
public:
  // The manager becomes the module's; the destructor takes the commands it
  // registered out of the host (unless the host is closing) and lets go.
  RxCmdManager();
  ~RxCmdManager();
  RxCmdManager(const RxCmdManager&) = delete;
  RxCmdManager& operator=(const RxCmdManager&) = delete;
  static void* operator new(size_t size);
  static void* operator new(size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* memory);
  static void operator delete(void* memory, const std::nothrow_t&) noexcept;

  // The module's manager, or null.
  static RxCmdManager* current();

  // 0 when registered in "QVAD_COMMAND_GROUP"; 3 for a null create
  // function; else the host's refusal, and nothing is remembered.
  OdResult registerCmd2(RxCommandCreateFunc create, RxCommandEntryFunc entry, const wchar_t* globalName,
                        const wchar_t* localName, int flags);
  // Creates one command object, runs it under the current document and
  // deletes it.
  static void cmdEntryPoint(RxCommandCreateFunc create);

  int registeredCount() const { return static_cast<int>(m_registered.size()); }

private:
  std::vector<std::pair<OdString, OdString>> m_registered;
  std::map<QvApDocument*, std::vector<RxCommand*>> m_running;
  bool m_quitting = false;
};
