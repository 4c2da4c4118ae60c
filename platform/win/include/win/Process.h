// Starting programs. A program name "x.exe" runs the program "x" of the
// program folder when the name has no folder. A suspended start spawns the
// child at once, but the child waits before its main until ResumeThread
// (and ends when the starter goes away without resuming it). A process
// handle is signalled when the program ends.
//
// The process snapshot lists this process and the programs that the shell
// started from it (ShellExecuteEx) while they run, each under its Windows
// name ("Code.exe").
#pragma once
#include "win/Handle.h"

#define CREATE_SUSPENDED 0x00000004
#define STILL_ACTIVE 259
// The exit code of a program that a signal ended: this plus the signal.
#define QVWIN_SIGNAL_EXIT_BASE 0xC0000000u

struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  BYTE* lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};

// The command line's first item (double quotes group) names the program
// unless applicationName does. Only CREATE_SUSPENDED of the flags has an
// effect; the environment, when given, is a block of "name=value\0" texts
// ending with an empty one.
QVWIN_API BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, void* processAttributes,
                              void* threadAttributes, BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                              LPCWSTR currentDirectory, STARTUPINFOW* startupInfo,
                              PROCESS_INFORMATION* processInformation);
// 1 when it lets a suspended program go on, 0 when it was running.
QVWIN_API DWORD ResumeThread(HANDLE thread);
QVWIN_API BOOL TerminateProcess(HANDLE process, UINT exitCode);
QVWIN_API BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);
QVWIN_API DWORD GetProcessId(HANDLE process);
QVWIN_API DWORD GetCurrentProcessId();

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
