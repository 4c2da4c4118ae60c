// A live repository server for the tests: the zorserver program beside
// the tests on a free loopback port, over a scratch root, stopped with
// SIGTERM when the object goes. Its administrator is "rerir" (password
// "rerir").
#pragma once
#include <sys/types.h>

#include <string>

class LiveServer {
public:
  // Starts the server over the root folder (made when missing); false
  // from started() when it did not come up.
  explicit LiveServer(const std::string& root);
  ~LiveServer();
  LiveServer(const LiveServer&) = delete;
  LiveServer& operator=(const LiveServer&) = delete;

  bool started() const { return m_port > 0; }
  // "http://127.0.0.1:PORT".
  std::wstring url() const;
  // Creates a repository; a user; gives the user every right on the
  // repository (its administrator role).
  bool createRepository(const std::wstring& owner, const std::wstring& name);
  bool createUser(const std::wstring& login, const std::wstring& password);
  bool grant(const std::wstring& owner, const std::wstring& name, const std::wstring& login);
  // The server's folder of a repository (a bare git repository).
  std::string repositoryFolder(const std::string& owner, const std::string& name) const;

private:
  pid_t m_pid = -1;
  int m_output = -1;
  int m_port = 0;
  std::string m_root;
};

// The login code of a password: what the client sends instead of it.
std::wstring loginCode(const std::wstring& password);
