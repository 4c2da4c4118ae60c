/*
 * Checks named pipes that are backed by Unix sockets in a folder under the temporary home. Most
 * tests create a server instance, start or skip a pending connect, open a client by the same name
 * and pass a few bytes between them. Overlapped calls finish through an event, so the order is to
 * start the operation, wait, and then fetch the result. The remaining checks look at the files
 * behind the name: their permissions, their removal, and who may take the name or connect.
 */
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <linux/securebits.h>

#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "TempHome.h"
#include "win/Pipe.h"
#include "win/Sync.h"

namespace {

const wchar_t kName[] = L"\\\\.\\pipe\\qv_test_pipe";

class Pipes : public TempHome {
protected:
  // The last part of the pipe name becomes the socket's file name.
  std::string pipePath() const { return home() + "/run/pipe/qv_test_pipe"; }
};

HANDLE makeServer() {
  return CreateNamedPipeW(kName, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED, 0, PIPE_UNLIMITED_INSTANCES, 2048, 2048,
                          NMPWAIT_WAIT_FOREVER, nullptr);
}

HANDLE openClient() {
  return CreateFileW(kName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

TEST_F(Pipes, AnOverlappedConnectAndReadCompleteThroughTheirEventAndAStopEventWakesTheWait) {
  HANDLE server = makeServer();
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  // Auto-reset, so each completion wakes one wait and the same event serves the next operation.
  // The stop event is manual and stays set.
  HANDLE io = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  OVERLAPPED overlapped{};
  overlapped.hEvent = io;
  // FALSE with ERROR_IO_PENDING is the normal start of an overlapped operation, not a failure.
  ASSERT_FALSE(ConnectNamedPipe(server, &overlapped));
  ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
  HANDLE waits[] = {io, stop};
  EXPECT_EQ(WaitForMultipleObjects(2, waits, FALSE, 20), WAIT_TIMEOUT);

  HANDLE client = openClient();
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  ASSERT_EQ(WaitForMultipleObjects(2, waits, FALSE, 5000), WAIT_OBJECT_0);
  DWORD bytes = 0;
  EXPECT_TRUE(GetOverlappedResult(server, &overlapped, &bytes, FALSE));

  char buffer[16] = {};
  ASSERT_FALSE(ReadFile(server, buffer, sizeof buffer, &bytes, &overlapped));
  ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
  DWORD written = 0;
  // Sends 6 bytes, the text and its NUL, so the buffer can be compared as a string. The read asked
  // for 16 and completes with what has arrived.
  ASSERT_TRUE(WriteFile(client, "hello", 6, &written, nullptr));
  ASSERT_EQ(WaitForMultipleObjects(2, waits, FALSE, 5000), WAIT_OBJECT_0);
  ASSERT_TRUE(GetOverlappedResult(server, &overlapped, &bytes, FALSE));
  EXPECT_EQ(bytes, 6u);
  EXPECT_STREQ(buffer, "hello");

  // A blocked read is left by the stop event; the read is then cancelled.
  ASSERT_FALSE(ReadFile(server, buffer, sizeof buffer, &bytes, &overlapped));
  std::thread stopper([stop] { SetEvent(stop); });
  EXPECT_EQ(WaitForMultipleObjects(2, waits, FALSE, 5000), WAIT_OBJECT_0 + 1);
  stopper.join();
  // The pending read still refers to buffer and overlapped, so it has to be ended before either is
  // used again.
  CancelIo(server);
  // TRUE waits until the cancelled read has really finished.
  EXPECT_FALSE(GetOverlappedResult(server, &overlapped, &bytes, TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OPERATION_ABORTED));

  CloseHandle(client);
  // With the client closed and no data left, the read reports the broken pipe.
  EXPECT_FALSE(ReadFile(server, buffer, sizeof buffer, &bytes, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
  CloseHandle(server);
  struct stat st;
  EXPECT_NE(lstat(pipePath().c_str(), &st), 0) << "the name goes with its last instance";
  EXPECT_EQ(openClient(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  CloseHandle(io);
  CloseHandle(stop);
}

TEST_F(Pipes, AClientThatCameFirstIsReportedConnected) {
  HANDLE server = makeServer();
  // The client connects before the server has asked for one.
  HANDLE client = openClient();
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  // FALSE here means that the connection already stands. Nothing is pending, so the event is not
  // waited for and data can flow at once.
  EXPECT_FALSE(ConnectNamedPipe(server, &overlapped));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PIPE_CONNECTED));
  DWORD written;
  EXPECT_TRUE(WriteFile(server, "x", 2, &written, nullptr));
  char buffer[4] = {};
  DWORD read = 0;
  EXPECT_TRUE(ReadFile(client, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(read, 2u);
  CloseHandle(client);
  CloseHandle(server);
  CloseHandle(overlapped.hEvent);
}

TEST_F(Pipes, ThePipeIsPrivateAndANameTakenByAForeignFileIsNotUsed) {
  HANDLE server = makeServer();
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  struct stat st;
  ASSERT_EQ(lstat((home() + "/run/pipe").c_str(), &st), 0);
  // Only the owner may enter the folder, and below only the owner may open the socket.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(lstat(pipePath().c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(lstat((pipePath() + ".lock").c_str(), &st), 0) << "the name is claimed while in use";
  CloseHandle(server);
  EXPECT_NE(lstat((pipePath() + ".lock").c_str(), &st), 0) << "the claim's lock file goes with the last instance";

  // An ordinary file now occupies the pipe's path; creating the server must fail and leave its
  // content alone.
  std::ofstream(pipePath()) << "not a pipe";
  EXPECT_EQ(makeServer(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  std::ifstream kept(pipePath());
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "not a pipe");

  // bind fails on a path that exists, so the file has to go first.
  unlink(pipePath().c_str());
  // A socket left by a process that ended is taken over.
  int stale = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, pipePath().c_str());
  ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Closing a bound Unix socket leaves its file behind, just as an ended process would.
  close(stale);
  server = makeServer();
  EXPECT_NE(server, INVALID_HANDLE_VALUE);
  CloseHandle(server);
}

// Connects as another user (keeping the right to reach the private
// folder) and reports whether the server closed the connection at once.
TEST_F(Pipes, AClientOfAnotherUserIsClosedAsItConnects) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root to connect as another user";
  HANDLE server = makeServer();
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  ASSERT_FALSE(ConnectNamedPipe(server, &overlapped));
  pid_t child = fork();
  if (child == 0) {
    // Normally a change from root to another effective user drops the effective capabilities. This
    // bit keeps them, so the child can still pass the folder's 0700 permissions and reach the
    // socket.
    prctl(PR_SET_SECUREBITS, SECBIT_NO_SETUID_FIXUP);
    if (seteuid(65534) != 0)
      _exit(2);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, pipePath().c_str());
    // The connect itself succeeds; the refusal shows only afterwards, when recv returns 0. Exit
    // codes 2, 3 and 4 tell which step went wrong.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
      _exit(3);
    char byte;
    _exit(recv(fd, &byte, 1, 0) == 0 ? 0 : 4);  // 0: closed by the server
  }
  int status = 0;
  // The server's waits drive the accept that refuses the foreign client.
  for (int i = 0; i < 200 && waitpid(child, &status, WNOHANG) == 0; ++i)
    EXPECT_EQ(WaitForSingleObject(overlapped.hEvent, 25), WAIT_TIMEOUT);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The connect started before the fork is still pending and is now completed by this client.
  HANDLE client = openClient();
  EXPECT_EQ(WaitForSingleObject(overlapped.hEvent, 5000), WAIT_OBJECT_0) << "the own user is served";
  CloseHandle(client);
  CloseHandle(server);
  CloseHandle(overlapped.hEvent);
}

}  // namespace
