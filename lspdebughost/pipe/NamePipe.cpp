#include "pipe/NamePipe.h"

#include <cstring>
#include <cwchar>

#include "protocol/Messages.h"
#include "win/Pipe.h"
#include "win/Sync.h"

namespace {
const DWORD kFirstPause = 10;
const DWORD kLongestPause = 500;
const DWORD kReadSize = 2048;
}  // namespace

HANDLE CQvNamePipeBase::currentPipe() {
  std::lock_guard<std::mutex> guard(handleLock);
  return pipeHandle;
}

CQvNamePipeBase::CQvNamePipeBase() : m_writeEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CQvNamePipeBase::~CQvNamePipeBase() {
  CloseHandle(m_writeEvent);
}

BOOL CQvNamePipeBase::write(const char* text) {
  HANDLE pipe = currentPipe();
  if (pipe == INVALID_HANDLE_VALUE)
    return FALSE;
  // Writers take turns: one message is one write, with the record and the
  // event of the writes.
  std::lock_guard<std::mutex> guard(m_writeLock);
  OVERLAPPED overlapped{};
  overlapped.hEvent = m_writeEvent;
  DWORD written = 0;
  BOOL result = WriteFile(pipe, text, static_cast<DWORD>(std::strlen(text) + 1), &written, &overlapped);
  if (!result && GetLastError() == ERROR_IO_PENDING)
    result = GetOverlappedResult(pipe, &overlapped, &written, TRUE);
  return result;
}

CQvServerNamePipe::CQvServerNamePipe()
    : m_stopEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_pause(kFirstPause) {}

CQvServerNamePipe::~CQvServerNamePipe() {
  close();
  CloseHandle(m_stopEvent);
}

void CQvServerNamePipe::setListener(CQvNamePipeListener* newListener) {
  listener = newListener;
  start();
}

void CQvServerNamePipe::close() {
  std::lock_guard<std::mutex> guard(handleLock);
  if (pipeHandle != INVALID_HANDLE_VALUE)
    CloseHandle(pipeHandle);
  pipeHandle = INVALID_HANDLE_VALUE;
}

void CQvServerNamePipe::stop() {
  stopRequested = true;
  SetEvent(m_stopEvent);
  join();
}

void CQvServerNamePipe::send(const std::string& name, const std::string& text) {
  if (!name.empty())
    write(qvResultMessage(name, text).c_str());
}

void CQvServerNamePipe::sendValue(const std::string& name, int value) {
  if (!name.empty())
    write(qvValueMessage(name, value).c_str());
}

void CQvServerNamePipe::sendStop(const StopInfo& stop, const std::string& variables) {
  write(qvStopMessage(stop, variables).c_str());
}

bool CQvServerNamePipe::waitFor(HANDLE pipe, OVERLAPPED& overlapped, DWORD& bytes) {
  HANDLE events[] = {overlapped.hEvent, m_stopEvent};
  if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) {
    CancelIo(pipe);
    GetOverlappedResult(pipe, &overlapped, &bytes, TRUE);
    return false;
  }
  return GetOverlappedResult(pipe, &overlapped, &bytes, FALSE);
}

void CQvServerNamePipe::backOff() {
  ++m_failedInstances;
  WaitForSingleObject(m_stopEvent, m_pause);
  m_pause = m_pause * 2 < kLongestPause ? m_pause * 2 : kLongestPause;
}

void CQvServerNamePipe::run() {
  wchar_t name[256];
  std::swprintf(name, 256, L"\\\\.\\pipe\\vscode_name_pipe_%d", static_cast<int>(GetCurrentProcessId()));
  HANDLE pipe = CreateNamedPipeW(name, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                 PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES,
                                 2048, 2048, NMPWAIT_WAIT_FOREVER, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) {
    backOff();
    return;
  }
  m_pause = kFirstPause;
  {
    std::lock_guard<std::mutex> guard(handleLock);
    pipeHandle = pipe;
  }
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  DWORD bytes = 0;
  bool connected = ConnectNamedPipe(pipe, &overlapped) != FALSE;
  if (!connected) {
    DWORD error = GetLastError();
    connected = error == ERROR_PIPE_CONNECTED || (error == ERROR_IO_PENDING && waitFor(pipe, overlapped, bytes));
  }
  if (connected)
    listener->onConnected();
  else
    close();
  while (!stopRequested) {
    char buffer[kReadSize];
    std::memset(buffer, 0, sizeof buffer);
    HANDLE current = currentPipe();
    // One byte short of the buffer: the message always ends with a zero.
    bool read = current != INVALID_HANDLE_VALUE && ReadFile(current, buffer, kReadSize - 1, &bytes, &overlapped);
    if (!read && current != INVALID_HANDLE_VALUE && GetLastError() == ERROR_IO_PENDING)
      read = waitFor(current, overlapped, bytes);
    if (!read) {
      listener->onDisconnected();
      break;
    }
    listener->onMessage(buffer);
  }
  close();
  CloseHandle(overlapped.hEvent);
}
