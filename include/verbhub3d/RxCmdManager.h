// The process-wide registry and dispatcher of command objects: a module
// registers each command class through it, and each run of a command
// creates, files, executes and deletes one command object.
#pragma once
#include <map>
#include <utility>
#include <vector>

#include "host/DocManager.h"
#include "oda/OdString.h"
#include "verbhub3d/Export.h"
#include "win/Types.h"

class RxCommand;
typedef RxCommand* (*RxCommandCreateFunc)();
typedef void (*RxCommandEntryFunc)();

// T derives from the holder first, so both share one address; the derived
// object is not built yet (or no longer) while these run, hence no cast
// that would look at its type.
template <class T>
class Singleton {
public:
  Singleton() { ms_Singleton = reinterpret_cast<T*>(this); }
  // Only the singleton itself clears the slot: an older manager that goes
  // must not make the current one unreachable.
  virtual ~Singleton() {
    if (ms_Singleton == reinterpret_cast<T*>(this))
      ms_Singleton = nullptr;
  }
  static T* instancePtr() { return ms_Singleton; }
  // REQUIRES: the singleton exists.
  static T& instance() { return *ms_Singleton; }

protected:
  static T* ms_Singleton;
};

class VERBHUB3D_API RxCmdManager : public Singleton<RxCmdManager> {
public:
  static void* operator new(size_t size);
  static void operator delete(void* memory);

  RxCmdManager();
  ~RxCmdManager() override;

  // Makes the manager when there is none, and counts one more module that
  // uses it.
  static void initInstance();
  // Counts one module less; the last one deletes the manager (which removes
  // the commands still registered through it from the host).
  static void releaseInstance();

  // 0 on success; 3 for a null create function (nothing registered);
  // otherwise the host command stack's refusal, and nothing remembered.
  // The command belongs to the module that holds its entry function.
  OdResult registerCmd2(RxCommandCreateFunc create, RxCommandEntryFunc entry, const wchar_t* group,
                        const wchar_t* globalName, const wchar_t* localName, int flags);
  OdResult registerCmd(RxCommandCreateFunc create, RxCommandEntryFunc entry);

  // Runs one command object from creation to deletion.
  static void cmdEntryPoint(RxCommandCreateFunc create);
  // Forwards a window message to the running command.
  static void msgEntryPoint(MSG* message);

  // Removes from the host the commands that the module registered, and
  // only those: the manager is shared by every module that links it.
  void removeModuleCmds(HINSTANCE module);

  void addCmdInst(RxCommand* command);
  void removeCmdInst(RxCommand* command);
  // The innermost running command of the current document, or null.
  RxCommand* curCmdInstance() const;
  bool isQuitting() const { return m_quitting; }
  int numRegisteredCmds() const { return static_cast<int>(m_registered.size()); }

protected:
  static uint64_t getHashValue(const wchar_t* name);

private:
  struct Registration {
    OdString group;
    OdString globalName;
    HINSTANCE module;
  };
  std::vector<Registration> m_registered;
  std::map<QvApDocument*, std::vector<RxCommand*>> m_runningCommands;
  bool m_quitting = false;
  int m_users = 0;
};

template <>
VERBHUB3D_API RxCmdManager* Singleton<RxCmdManager>::ms_Singleton;
