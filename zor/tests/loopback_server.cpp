/*
 * Runs a small HTTP peer on threads of its own. One thread accepts connections and starts another
 * for each; that one collects bytes until a request is whole, records it, asks the handler and
 * sends the answer. The threads wait in short polls so that they notice the stop flag, which the
 * destructor sets before it joins them. The list of requests is shared with the test and guarded
 * by a lock.
 */
#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// Bounds how long a waiting thread takes to see the stop flag, and so how long the destructor
// waits for it.
const int kPollMs = 20;

// Waits for the socket to become readable; false once the server stops.
bool waitReadable(int socket, const std::atomic<bool> &stop)
{
    while (!stop.load()) {
        pollfd entry = {socket, POLLIN, 0};
        int ready = poll(&entry, 1, kPollMs);
        if (ready > 0)
            return true;
        if (ready < 0)
            return false;
    }
    return false;
}

// Reads into pending until it holds at least n bytes; false at the end.
bool fill(int socket, std::string &pending, size_t n, const std::atomic<bool> &stop)
{
    char piece[4096];
    while (pending.size() < n) {
        if (!waitReadable(socket, stop))
            return false;
        ssize_t got = recv(socket, piece, sizeof piece, 0);
        if (got <= 0)
            return false;
        pending.append(piece, static_cast<size_t>(got));
    }
    return true;
}

// Lowering the case keeps the length, so a position found in the copy holds in the head too. The
// 17 skips the line break, the 14 letters and hyphen of the name, and the colon. Without the field
// the body counts as empty.
size_t contentLength(const std::string &head)
{
    std::string lower = head;
    for (char &c : lower)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    size_t at = lower.find("\r\ncontent-length:");
    return at == std::string::npos ? 0 : std::strtoul(head.c_str() + at + 17, nullptr, 10);
}

} // namespace

// Port 0 in the zeroed address lets the system choose a free port, which getsockname then reports.
// The socket listens before the thread starts, so clients may connect as soon as the constructor
// returns.
LoopbackServer::LoopbackServer(Handler handler) : handler_(std::move(handler))
{
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr *>(&address), length) != 0 || listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        std::abort();
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer()
{
    stop_ = true;
    // The accepting thread is joined first because it adds to conversations_; after that the list
    // no longer changes and can be walked.
    thread_.join();
    for (std::thread &conversation : conversations_)
        conversation.join();
    close(listener_);
}

std::vector<LoopbackRequest> LoopbackServer::requests()
{
    std::lock_guard<std::mutex> guard(lock_);
    return requests_;
}

// Each extra field must bring its own line break, as the blank line follows directly. Reply(200,
// "ok") gives a length of 2, the blank line and then "ok".
std::string LoopbackServer::Reply(int code, const std::string &body, const std::string &fields)
{
    return "HTTP/1.1 " + std::to_string(code) + " X\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
           fields + "\r\n" + body;
}

void LoopbackServer::serve()
{
    while (waitReadable(listener_, stop_)) {
        int socket = accept(listener_, nullptr, nullptr);
        if (socket < 0)
            continue;
        int connection = accepted_++;
        conversations_.emplace_back([this, socket, connection] { converse(socket, connection); });
    }
}

void LoopbackServer::converse(int socket, int connection)
{
    std::string pending;
    for (;;) {
        size_t end;
        // Asking for one byte more than is held makes fill() wait for new data. Bytes past the end
        // of this request stay in pending for the next one.
        while ((end = pending.find("\r\n\r\n")) == std::string::npos)
            if (!fill(socket, pending, pending.size() + 1, stop_)) {
                close(socket);
                return;
            }
        LoopbackRequest request{pending.substr(0, end + 2), "", connection};
        size_t bodyLength = contentLength(request.head);
        if (!fill(socket, pending, end + 4 + bodyLength, stop_)) {
            close(socket);
            return;
        }
        request.body = pending.substr(end + 4, bodyLength);
        pending.erase(0, end + 4 + bodyLength);
        {
            std::lock_guard<std::mutex> guard(lock_);
            requests_.push_back(request);
        }
        // Runs outside the lock, so a handler may call requests(). Handlers of different
        // connections can run at the same time.
        LoopbackAnswer answer = handler_(request);
        if (!answer.bytes.empty())
            send(socket, answer.bytes.data(), answer.bytes.size(), MSG_NOSIGNAL);
        // Input is read and dropped until the client closes or the server stops. This comes before
        // the close flag, so stall wins when both are set.
        if (answer.stall) {
            char drained;
            while (waitReadable(socket, stop_) && recv(socket, &drained, 1, 0) > 0) {
            }
            close(socket);
            return;
        }
        if (answer.close) {
            close(socket);
            return;
        }
    }
}
