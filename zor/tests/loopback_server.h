// A small HTTP peer on the loopback for the transport and client tests: it
// accepts connections on a free port, reads each request (head and
// "Content-Length" body) and answers as the test's handler says. Plain
// sockets, so that the code under test is not used to test itself.
#ifndef ZOR_TESTS_LOOPBACK_SERVER_H
#define ZOR_TESTS_LOOPBACK_SERVER_H

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct LoopbackRequest {
    std::string head; // request line and fields, up to the blank line
    std::string body;
    int connection;   // 0 for the first accepted connection
};

struct LoopbackAnswer {
    std::string bytes;   // sent as they are
    bool close = false;  // close the connection after sending
    bool stall = false;  // send nothing more and keep the connection open
};

class LoopbackServer {
public:
    using Handler = std::function<LoopbackAnswer(const LoopbackRequest &)>;

    explicit LoopbackServer(Handler handler);
    ~LoopbackServer();

    int port() const { return port_; }
    int connections() const { return accepted_.load(); }
    std::vector<LoopbackRequest> requests();

    // A whole reply with "Content-Length".
    static std::string Reply(int code, const std::string &body, const std::string &fields = "");

private:
    void serve();
    void converse(int socket, int connection);

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::mutex lock_;
    std::vector<LoopbackRequest> requests_;
    std::vector<std::thread> conversations_;
    std::thread thread_;
};

#endif
