// Scaffolding of the server tests: a scratch root, a server running on a
// thread of its own on a free loopback port, and a raw HTTP/1.1 client that
// shows the bytes as they travel.
#ifndef ZOR_TESTS_SERVER_SUPPORT_H
#define ZOR_TESTS_SERVER_SUPPORT_H

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>

struct gJson;

// The code clients send for "rerir", the administrator's default password.
extern const char kAdminCode[];
// Header lines that carry a login.
std::string Login(const std::string &user, const std::string &code);
// The administrator's login.
extern const std::string kAdmin;

std::wstring Widen(const std::string &utf8);
std::string Narrow(const wchar_t *wide);
// A port that nothing listens on at this moment.
int FreePort();

// One HTTP reply as read from the wire.
struct RawReply {
    bool ok = false; // a whole reply arrived
    int status = 0;
    std::map<std::string, std::string> fields; // names in lower case
    std::string body;
    bool closed = false; // the server closed the connection after it
    std::string field(const std::string &name) const;
    // The body read as JSON (the caller frees it), or NULL.
    gJson *json() const;
};

// A connection to the server that sends raw requests and reads replies.
class RawConnection {
public:
    explicit RawConnection(int port);
    // A connection to the address (IPv4 or IPv6 text) and port.
    RawConnection(const std::string &address, int port);
    ~RawConnection();
    bool connected() const { return fd_ >= 0; }
    bool send(const std::string &bytes);
    RawReply read();
    // True when the server closes the connection within the wait without
    // sending anything. The default wait is far longer than any loaded
    // machine needs: only a failing test waits it out.
    bool closedWithoutReply(int milliseconds = 30000);

private:
    int fd_ = -1;
    std::string pending_;
};

// "METHOD PATH HTTP/1.1" with the given extra header lines and body, on a
// connection of its own that asks to close.
RawReply Exchange(int port, const std::string &method, const std::string &path, const std::string &body = "",
                  const std::string &headers = "");

class ServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Starts the server with the configuration (JSON text) whose "http.port"
    // is set to a free port, or to the port given (a server started again
    // where its clients know it); waits until it accepts connections.
    bool Start(const std::string &configuration, int port = 0);
    // A configuration with the scratch root and extra members of "http",
    // listening on the host.
    std::string Configuration(const std::string &httpMembers = "", const std::string &host = "127.0.0.1") const;
    void Stop();
    int port() const { return port_; }
    const std::string &root() const { return root_; }

    std::string root_;
    int port_ = 0;
    std::thread thread_;
    bool running_ = false;
    std::atomic<bool> served_{false};
    std::atomic<bool> ended_{false};
};

#endif
