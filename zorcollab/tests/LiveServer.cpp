/*
 * Runs zorserver as a child process on loopback and manages its repositories and users for the
 * tests. The constructor writes a configuration, starts the program found next to the test
 * program, reads the port from its output and waits until an administrator can log in. A port of 0
 * afterwards means that the server did not become ready. The management calls each log in, make
 * one request and log out again; the destructor stops the process.
 */
#include "LiveServer.h"

#include <openssl/sha.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "win/Text.h"
#include "zor/admin.h"

extern char** environ;

namespace {

std::string programFolder() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  // readlink does not end the text with a null, so its length is passed on; a failure gives an
  // empty path.
  std::string exe(path, n > 0 ? static_cast<size_t>(n) : 0);
  return exe.substr(0, exe.rfind('/'));
}

// The program's next line that begins with the prefix, or "" when its
// output ends first.
std::string lineWith(int output, const std::string& prefix) {
  for (;;) {
    std::string line;
    char c;
    pollfd wait{output, POLLIN, 0};
    // Reading one byte at a time leaves what follows the line in the pipe. A silent server is
    // given up after 20 seconds.
    while (poll(&wait, 1, 20000) == 1 && ::read(output, &c, 1) == 1 && c != '\n')
      line += c;
    if (line.empty() || line.rfind(prefix, 0) == 0)
      return line;
  }
}

// The caller has to close the session with gAdminLogoutRms. The result 100 is success; anything
// else gives null.
gAdminSession* administrator(const std::wstring& url) {
  gAdminSession* session = nullptr;
  if (gAdminLoginRms(url.c_str(), L"rerir", L"rerir", false, true, &session) != 100) {
    gAdminLogoutRms(session);
    return nullptr;
  }
  return session;
}

}  // namespace

std::wstring loginCode(const std::wstring& password) {
  std::u16string units = qvwin::utf16(password);
  unsigned char digest[SHA_DIGEST_LENGTH];
  // Hashes the UTF-16 bytes, two for each unit: "bobpass" is 14 bytes long. The result is 40
  // lower-case hex digits.
  SHA1(reinterpret_cast<const unsigned char*>(units.data()), units.size() * 2, digest);
  wchar_t text[2 * SHA_DIGEST_LENGTH + 1];
  // Each step writes two digits and a null, which the next step overwrites; the last null lands at
  // index 40, the end of the array.
  for (int i = 0; i < SHA_DIGEST_LENGTH; ++i)
    swprintf(text + 2 * i, 3, L"%02x", digest[i]);
  return text;
}

LiveServer::LiveServer(const std::string& root) : m_root(root) {
  std::filesystem::create_directories(root);
  const std::string configuration = root + "/server.conf";
  // Port 0 lets the system pick a free one, so the real port has to be read from the server's
  // output.
  std::ofstream(configuration) << "{\"schema\":\"http\",\"http\":{\"host\":\"127.0.0.1\",\"port\":0},"
                                  "\"path\":{\"root\":\"" << root << "\"},\"auth\":{\"database\":\"zorauth.db\"}}";
  int pipeFds[2];
  if (pipe(pipeFds) != 0)
    return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::string program = programFolder() + "/zorserver";
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(configuration.c_str()), nullptr};
  int spawned = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this process held the writing end, the pipe would not report its end if the server died.
  close(pipeFds[1]);
  m_output = pipeFds[0];
  if (spawned != 0) {
    // Keeps the destructor from signalling a process that was not started.
    m_pid = -1;
    return;
  }
  const std::string start = lineWith(m_output, "zorserver: starting the server on ");
  size_t colon = start.rfind(':');
  if (colon != std::string::npos)
    m_port = std::atoi(start.c_str() + colon + 1);
  // It accepts connections once its rights service answers a log-in.
  for (int i = 0; m_port > 0 && i < 200; ++i) {
    gAdminSession* session = administrator(url());
    if (session) {
      gAdminLogoutRms(session);
      return;
    }
    usleep(20000);
  }
  m_port = 0;
}

LiveServer::~LiveServer() {
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    int status = 0;
    // Waiting collects the child, so the server is gone when the destructor returns and its folder
    // can be removed.
    waitpid(m_pid, &status, 0);
  }
  if (m_output >= 0)
    close(m_output);
}

std::wstring LiveServer::url() const {
  return L"http://127.0.0.1:" + std::to_wstring(m_port);
}

bool LiveServer::createRepository(const std::wstring& owner, const std::wstring& name) {
  gAdminSession* session = administrator(url());
  // Without a session the request is skipped and the call reports false.
  bool created = session && gAdminCreateRepo(session, owner.c_str(), name.c_str());
  gAdminLogoutRms(session);
  return created;
}

bool LiveServer::createUser(const std::wstring& login, const std::wstring& password) {
  gAdminSession* session = administrator(url());
  bool created = session && gAdminCreateUser(session, login.c_str(), login.c_str(), password.c_str(), L"", false,
                                             false) == 100;
  gAdminLogoutRms(session);
  return created;
}

bool LiveServer::grant(const std::wstring& owner, const std::wstring& name, const std::wstring& login) {
  gAdminSession* session = administrator(url());
  // Gives the user the administrator role on this one repository.
  bool granted =
      session && gAdminRoleAddUser(session, owner.c_str(), name.c_str(), L"administrator", login.c_str()) == 100;
  gAdminLogoutRms(session);
  return granted;
}

std::string LiveServer::repositoryFolder(const std::string& owner, const std::string& name) const {
  return m_root + "/repos/" + owner + "/" + name;
}
