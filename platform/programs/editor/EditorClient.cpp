/*
 * Talks to a named pipe as its client. connect() opens the pipe, send() writes to it, and
 * receive() collects reads in m_pending until a zero byte completes a message. close() drops both
 * the pipe and the pending bytes, so nothing carries over to the next connection.
 */
#include "editor/EditorClient.h"

#include <chrono>

#include "win/Pipe.h"
#include "win/Sync.h"

bool QvEditorClient::connect(const std::wstring& pipeName, DWORD milliseconds) {
  close();
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    // One deadline covers all the tries. The check for 0 also matters because WaitNamedPipeW takes
    // 0 as the pipe's default wait.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || !WaitNamedPipeW(pipeName.c_str(), static_cast<DWORD>(left)))
      return false;
    HANDLE pipe = CreateFileW(pipeName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (pipe != INVALID_HANDLE_VALUE) {
      m_pipe = pipe;
      return true;
    }
    // The instance went between the wait and the open; the next one comes.
  }
}

bool QvEditorClient::send(const std::string& bytes) {
  DWORD written = 0;
  return m_pipe && WriteFile(m_pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

bool QvEditorClient::receive(std::string& message, DWORD milliseconds) {
  for (;;) {
    size_t zero = m_pending.find('\0');
    // Pending bytes go first: after a read of "a\0b\0c" two calls return "a" and "b" without
    // reading, and "c" waits for its end.
    if (zero != std::string::npos) {
      message = m_pending.substr(0, zero);
      m_pending.erase(0, zero + 1);
      return true;
    }
    char buffer[4096];
    DWORD read = 0;
    if (!m_pipe || !readSome(buffer, sizeof buffer, read, milliseconds))
      return false;
    m_pending.append(buffer, read);
  }
}

bool QvEditorClient::readSome(char* buffer, DWORD size, DWORD& read, DWORD milliseconds) {
  if (milliseconds == INFINITE)
    return ReadFile(m_pipe, buffer, size, &read, nullptr) != FALSE;
  OVERLAPPED overlapped{};
  overlapped.hEvent = m_readEvent;
  if (ReadFile(m_pipe, buffer, size, &read, &overlapped))
    return true;
  if (GetLastError() != ERROR_IO_PENDING)
    return false;
  if (WaitForSingleObject(m_readEvent, milliseconds) != WAIT_OBJECT_0) {
    CancelIo(m_pipe);
    // CancelIo only asks for the end. Waiting here keeps the local OVERLAPPED and the caller's
    // buffer alive until the read has really stopped.
    GetOverlappedResult(m_pipe, &overlapped, &read, TRUE);
    return false;
  }
  return GetOverlappedResult(m_pipe, &overlapped, &read, FALSE) != FALSE;
}

void QvEditorClient::close() {
  if (m_pipe)
    CloseHandle(m_pipe);
  m_pipe = nullptr;
  m_pending.clear();
}

QvEditorClient::QvEditorClient() : m_readEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

QvEditorClient::~QvEditorClient() {
  close();
  CloseHandle(m_readEvent);
}

std::wstring qvBridgePipeName(DWORD hostProcessId) {
  return L"\\\\.\\pipe\\vscode_name_pipe_" + std::to_wstring(hostProcessId);
}
