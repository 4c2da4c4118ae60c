// Named pipes, as Unix-domain stream sockets under $QV_HOME/run/pipe/.
// Instances of one name share one listening socket, which exists while
// any instance does. A pipe admits its creating user only: the folder is
// made 0700 and the socket 0600, a client of another user is closed as it
// connects, and a name already taken by a file that is not a socket of
// this user (or by another process's live pipe) is not used.
#pragma once
#include "win/File.h"

#define PIPE_ACCESS_DUPLEX 0x00000003
#define PIPE_TYPE_BYTE 0x00000000
#define PIPE_READMODE_BYTE 0x00000000
#define PIPE_WAIT 0x00000000
#define PIPE_UNLIMITED_INSTANCES 255
#define NMPWAIT_WAIT_FOREVER 0xFFFFFFFFu

// The instance limit and buffer sizes are not enforced.
QVWIN_API HANDLE CreateNamedPipeW(LPCWSTR name, DWORD openMode, DWORD pipeMode, DWORD maxInstances,
                                  DWORD outBufferSize, DWORD inBufferSize, DWORD defaultTimeout, void* security);
// Without an OVERLAPPED record it waits for a client. A client that
// connected before the call gives ERROR_PIPE_CONNECTED; with a record, a
// wait gives ERROR_IO_PENDING and the record's event is set on connection.
QVWIN_API BOOL ConnectNamedPipe(HANDLE pipe, OVERLAPPED* overlapped);
QVWIN_API BOOL DisconnectNamedPipe(HANDLE pipe);
// Waits until the pipe exists (at most the time given).
QVWIN_API BOOL WaitNamedPipeW(LPCWSTR name, DWORD milliseconds);
