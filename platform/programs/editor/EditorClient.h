// The editor's end of the debugger bridge's pipe: messages out are single
// writes, messages in end with a zero byte.
#pragma once
#include <string>

#include "win/Types.h"

class QvEditorClient {
public:
  QvEditorClient();
  ~QvEditorClient();
  QvEditorClient(const QvEditorClient&) = delete;
  QvEditorClient& operator=(const QvEditorClient&) = delete;

  // Waits up to the time given for the pipe to exist and connects.
  bool connect(const std::wstring& pipeName, DWORD milliseconds);
  bool connected() const { return m_pipe != nullptr; }
  // One write of the bytes as they stand.
  bool send(const std::string& bytes);
  // The next message, without its zero byte; false when the pipe closed
  // or nothing came in time.
  bool receive(std::string& message, DWORD milliseconds);
  void close();

private:
  bool readSome(char* buffer, DWORD size, DWORD& read, DWORD milliseconds);

  HANDLE m_pipe = nullptr;
  HANDLE m_readEvent;
  std::string m_pending;  // bytes read after the last zero byte
};

// The pipe of the host with that process id.
std::wstring qvBridgePipeName(DWORD hostProcessId);
