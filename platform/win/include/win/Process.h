// Processes: the snapshot lists this process and the programs that the
// shell started from it (ShellExecuteEx) while they run, each under its
// Windows name ("Code.exe").
#pragma once
#include "win/Handle.h"

#define TH32CS_SNAPPROCESS 0x00000002

struct PROCESSENTRY32W {
  DWORD dwSize;
  DWORD cntUsage;
  DWORD th32ProcessID;
  ULONG_PTR th32DefaultHeapID;
  DWORD th32ModuleID;
  DWORD cntThreads;
  DWORD th32ParentProcessID;
  LONG pcPriClassBase;
  DWORD dwFlags;
  WCHAR szExeFile[MAX_PATH];
};

QVWIN_API HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
QVWIN_API BOOL Process32FirstW(HANDLE snapshot, PROCESSENTRY32W* entry);
QVWIN_API BOOL Process32NextW(HANDLE snapshot, PROCESSENTRY32W* entry);

// Handles of started programs: waitable until the program ends.
QVWIN_API BOOL TerminateProcess(HANDLE process, UINT exitCode);
QVWIN_API BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);
QVWIN_API DWORD GetProcessId(HANDLE process);
