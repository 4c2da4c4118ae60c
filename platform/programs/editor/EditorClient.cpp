#include "editor/EditorClient.h"

#include <chrono>

#include "win/Pipe.h"
#include "win/Sync.h"

bool QvEditorClient::connect(const std::wstring& pipeName, DWORD milliseconds) {
  close();
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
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
  if (!m_pipe)
    return false;
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bool received = false;
  for (;;) {
    size_t zero = m_pending.find('\0');
    if (zero != std::string::npos) {
      message = m_pending.substr(0, zero);
      m_pending.erase(0, zero + 1);
      received = true;
      break;
    }
    char buffer[4096];
    OVERLAPPED overlapped{};
    overlapped.hEvent = event;
    DWORD read = 0;
    if (!ReadFile(m_pipe, buffer, sizeof buffer, &read, &overlapped)) {
      if (GetLastError() != ERROR_IO_PENDING)
        break;
      if (WaitForSingleObject(event, milliseconds) != WAIT_OBJECT_0) {
        CancelIo(m_pipe);
        break;
      }
      if (!GetOverlappedResult(m_pipe, &overlapped, &read, FALSE))
        break;
    }
    m_pending.append(buffer, read);
  }
  CloseHandle(event);
  return received;
}

void QvEditorClient::close() {
  if (m_pipe)
    CloseHandle(m_pipe);
  m_pipe = nullptr;
  m_pending.clear();
}

std::wstring qvBridgePipeName(DWORD hostProcessId) {
  return L"\\\\.\\pipe\\vscode_name_pipe_" + std::to_wstring(hostProcessId);
}
