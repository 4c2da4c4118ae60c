/*
 * Runs the converter program on one request and takes its result from a shared block named after
 * the new process's id. That id is known only once the process exists, so it starts suspended, the
 * block is made and filled, and only then does it run. The wait for its end has no time limit.
 */
#include "sheafconv/ConvertStarter.h"

#include <cstring>

#include "win/FileMapping.h"
#include "win/Module.h"
#include "win/Process.h"

namespace {

std::wstring defaultConverter() {
  wchar_t self[4096];
  DWORD n = GetModuleFileNameW(nullptr, self, 4096);
  std::wstring folder(self, n);
  // The + 1 keeps the separator; without one, npos + 1 is 0 and the folder is empty.
  return folder.substr(0, folder.find_last_of(L"/\\") + 1) + L"sheafconv.exe";
}

// A view of the whole block, unmapped when it goes.
class BlockView {
public:
  explicit BlockView(HANDLE mapping)
      : m_block(mapping ? static_cast<ConvertMapping*>(
                              MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(ConvertMapping)))
                        : nullptr) {}
  ~BlockView() {
    if (m_block)
      UnmapViewOfFile(m_block);
  }
  BlockView(const BlockView&) = delete;
  BlockView& operator=(const BlockView&) = delete;
  ConvertMapping* operator->() const { return m_block; }
  explicit operator bool() const { return m_block != nullptr; }

private:
  ConvertMapping* m_block;
};

// Windows reports a program that a fault or a kill ended with a status of
// error severity.
bool endedAbnormally(HANDLE process) {
  DWORD code = 0;
  // An access violation, 0xC0000005, counts as abnormal, an exit code of 1 does not; a code that
  // can't be read does.
  return !GetExitCodeProcess(process, &code) || code >= 0xC0000000u;
}

}  // namespace

ConvertOutcome runConverter(const ConvertRequest& request, const std::wstring& converter) {
  ConvertOutcome outcome;
  // The quotes hold a path with spaces together. CreateProcessW may write into the command line,
  // so it needs a buffer of its own.
  std::wstring commandLine = L"\"" + (converter.empty() ? defaultConverter() : converter) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                      &startup, &process))
    return outcome;

  std::wstring name = convertMappingName(process.dwProcessId);
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(ConvertMapping),
                                      name.c_str());
  bool handedOver = false;
  {
    BlockView block(mapping);
    if (block) {
      std::memset(block.operator->(), 0, sizeof(ConvertMapping));
      convertTextSet(block->source, request.source);
      convertTextSet(block->targetFolder, request.targetFolder);
      convertTextSet(block->targetName, request.targetName);
      block->referenceFlag = 0;
      // Stays in place, and reads as a failure, when the converter ends without reporting.
      block->status = kConvertNotDone;
      handedOver = true;
    }
  }
  if (!handedOver) {
    // Still suspended, it would otherwise never end.
    TerminateProcess(process.hProcess, 1);
  } else {
    ResumeThread(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    // The mapping handle held here keeps the block alive after the converter has gone.
    BlockView block(mapping);
    // A converter may write success and then crash, so its status counts only after a normal end.
    if (block && !endedAbnormally(process.hProcess)) {
      outcome.status = block->status;
      outcome.hasReference = block->referenceFlag == 1;
    }
  }
  if (mapping)
    CloseHandle(mapping);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return outcome;
}
