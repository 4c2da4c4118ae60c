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
  // Creates a repository and a user (with read and write on it).
  bool createRepository(const std::wstring& owner, const std::wstring& name);
  bool createUser(const std::wstring& login, const std::wstring& password);

private:
  pid_t m_pid = -1;
  int m_output = -1;
  int m_port = 0;
};

// The login code of a password: what the client sends instead of it.
std::wstring loginCode(const std::wstring& password);
