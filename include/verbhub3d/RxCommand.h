// The base of every command object: one object per run of a command, with
// the per-run state that command bodies share (saved system variables, the
// last monitored input point, undo marks) and the operations they call.
#pragma once
#include <deque>
#include <new>
#include <string>

#include "host/InputPointMonitor.h"
#include "host/ResBuf.h"
#include "oda/DbEntity.h"
#include "oda/OdString.h"
#include "verbhub3d/Export.h"
#include "win/Types.h"

class CCommandSSGetFilterReactor;
class OdDbDatabase;
class OdEdUIContext;
class QvApDocument;
class QvEdSelectionSetService;

struct RxCommandDesc {
  const wchar_t* className;
  const RxCommandDesc* parent;
};

// Gives a command class its descriptor, chained to RxCommand's.
#define RXCOMMAND_DECLARE_DESC()              \
public:                                       \
  static const RxCommandDesc* CmdDesc();      \
  const RxCommandDesc* GetDesc() const override { return CmdDesc(); }

#define RXCOMMAND_DEFINE_DESC(ClassName)                                   \
  const RxCommandDesc* ClassName::CmdDesc() {                              \
    static const RxCommandDesc desc = {L## #ClassName, RxCommand::CmdDesc()}; \
    return &desc;                                                          \
  }

class VERBHUB3D_API RxCommand : public QvEdInputPointMonitor {
public:
  // Command objects live in the drawing library's heap; the nothrow form
  // lets a create function return null when memory runs out.
  static void* operator new(size_t size);
  static void* operator new(size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* memory);
  static void operator delete(void* memory, const std::nothrow_t&) noexcept;

  RxCommand();
  // Ends a selection-filter reactor still started (its copies go), then
  // restores the pushed system variables, newest first, while the host's
  // main window exists.
  ~RxCommand() override;
  RxCommand(const RxCommand&) = delete;
  RxCommand& operator=(const RxCommand&) = delete;

  // Command objects are not reference counted.
  void addRef() override {}
  void release() override {}
  OdResult monitorInputPoint(const QvEdInputPoint& input, QvEdInputPointMonitorResult& result) override;

  virtual const RxCommandDesc* GetDesc() const;
  virtual void activeIPM();
  virtual void deActiveIPM();
  virtual void setUndoBegin(const wchar_t* name);
  virtual void setUndoMark();
  virtual void undoBack();
  virtual void setUndoEnd();
  virtual std::wstring RToSEx(double value, double limit) const;
  virtual OdString groupName() const;
  virtual OdString localName() const;
  virtual int commandFlags() const;
  virtual OdEdUIContext* UIContext() const;
  virtual int functionCode() const;
  virtual HINSTANCE resourceHandle() const;
  virtual void OnMessage(MSG* message);
  // The selection filter's questions and reports (see
  // startSSGetFilterReactor): true keeps the object out of the selection.
  virtual bool isSSGetFilterObject(const OdDbObjectId& id);
  virtual void notifyFilterResult(const OdDbObjectIdArray& selectionSet, const OdDbObjectIdArray& adding,
                                  const OdDbObjectIdArray& filteredOut);
  virtual void notifyWhenAddFailed(int ssgetFlags, int ssgetMode, QvEdSelectionSetService& service,
                                   const OdDbObjectIdArray& selectionSet, resbuf* points);
  virtual const wchar_t* cmdClassName() const = 0;
  virtual int execute() = 0;

  static const RxCommandDesc* CmdDesc();
  bool IsKindOf(const RxCommandDesc* desc) const;
  OdString regGlobalName() const;
  OdString regLocalName() const;

  static HINSTANCE meHandle();
  static int SetresourceHandle(HINSTANCE module);

  // Kept for the exported interface: they store nothing.
  void setToFailed() {}
  void setToNormal() {}
  void setToCancelled() {}
  void setToNone() {}
  void setRetCode(int) {}
  int lastRetCode() const { return RTNONE; }

  bool isIPMActive() const { return m_monitorActive; }
  bool lastPoint(OdGePoint3d& point) const;

  int getVar(const wchar_t* name, short& value, bool check) const;
  int setVar(const wchar_t* name, short value, bool check) const;
  // Saves the variable's value for the destructor to restore; the caller
  // then changes it.
  void pushSysVar(const wchar_t* name, int resultBufferType);
  void popSysVar();

  int numUndoMarks() const;
  // One object, not on a locked layer, passing the filter: its id, pick
  // point (and direction) and graphics marker. RTNORM, else RTCAN for a
  // cancel or anything that can't be read.
  int selectOneEntity(OdDbObjectId& id, OdGePoint3d& pickPoint, int64_t& gsMarker, const resbuf* filter) const;
  int selectOneEntity(OdDbObjectId& id, OdGePoint3d& pickPoint, OdGeVector3d& pickDirection, int64_t& gsMarker,
                      const resbuf* filter) const;
  OdDbObjectId postToDb(OdDbEntity*& entity, const wchar_t* blockName, OdDbDatabase* database,
                        bool close) const;
  bool isCalledByCommand() const;
  std::wstring AngToSEx(double angle) const;

  static HINSTANCE m_resourceHandle;

protected:
  // The command's selection filter, made once: attached to every open
  // document, or to one. Ending it detaches and deletes it, which erases
  // the copies it made.
  void startSSGetFilterReactor();
  void startSSGetFilterReactor(QvApDocument* document);
  void endSSGetFilterReactor();
  void endSSGetFilterReactor(QvApDocument* document);
  CCommandSSGetFilterReactor* ssgetFilter() const { return m_ssgetFilter; }

private:
  struct SavedVar {
    std::wstring name;
    resbuf* value;
  };
  std::deque<SavedVar> m_sysVarStack;
  OdGePoint3d m_lastInputPoint;
  bool m_lastInputPointValid = false;
  bool m_monitorActive = false;
  CCommandSSGetFilterReactor* m_ssgetFilter = nullptr;
  int m_undoMarks = 0;
};
