// The server end of the editor's pipe "\\.\pipe\vscode_name_pipe_<host
// process id>": one instance at a time on the pipe thread, which waits for
// the editor, reads its messages (one read, at most 2047 bytes, is one
// message) and tells its listener; writes (one message and a zero byte)
// come from any thread. A stop wakes the thread through an event, never
// by closing the instance under it; instances that cannot be made are
// tried again after a growing pause.
#pragma once
#include <mutex>
#include <string>

#include "host/LispDebug.h"
#include "session/QvThread.h"
#include "win/File.h"

class CQvNamePipeListener {
public:
  virtual void onDisconnected() = 0;
  virtual void onConnected() = 0;
  virtual void onMessage(const std::string& text) = 0;

protected:
  ~CQvNamePipeListener() = default;
};

class CQvNamePipeBase {
public:
  CQvNamePipeBase();
  virtual ~CQvNamePipeBase();
  CQvNamePipeBase(const CQvNamePipeBase&) = delete;
  CQvNamePipeBase& operator=(const CQvNamePipeBase&) = delete;
  virtual void setListener(CQvNamePipeListener* listener) = 0;
  virtual void close() = 0;
  // The text and its zero byte in one write to the current instance.
  virtual BOOL write(const char* text);

protected:
  HANDLE currentPipe();

  std::mutex handleLock;  // guards pipeHandle
  HANDLE pipeHandle = INVALID_HANDLE_VALUE;
  CQvNamePipeListener* listener = nullptr;

private:
  std::mutex m_writeLock;
  HANDLE m_writeEvent;
};

class CQvServerNamePipe : public CQvNamePipeBase, public CQvThread {
public:
  CQvServerNamePipe();
  ~CQvServerNamePipe() override;

  // Stores the listener and starts the pipe thread.
  void setListener(CQvNamePipeListener* listener) override;
  void close() override;
  void stop() override;

  // Each writes nothing for an empty name.
  void send(const std::string& name, const std::string& text);
  void sendValue(const std::string& name, int value);
  void sendStop(const StopInfo& stop, const std::string& variables);

  // Instances that could not be made so far.
  int failedInstances() const { return m_failedInstances; }

protected:
  void run() override;

private:
  // Waits for the overlapped operation; false when it failed or a stop
  // came first (the operation is then cancelled).
  bool waitFor(HANDLE pipe, OVERLAPPED& overlapped, DWORD& bytes);
  void backOff();

  HANDLE m_stopEvent;
  DWORD m_pause;
  std::atomic<int> m_failedInstances{0};
};
