/*
 * Runs the server under test inside the test process and talks to it over plain sockets. Start
 * sets the port in the configuration, hands the document to a thread that stays in gServerStartup,
 * and probes the port until it accepts; Stop asks for the shutdown and joins that thread. The two
 * threads share the atomic flags served_ and ended_, while running_ belongs to the test's thread.
 * On the client side Exchange wraps one request in a RawConnection, whose read() cuts replies out
 * of the bytes gathered in pending_.
 */
#include "server_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>

#include "zor/file.h"
#include "zor/global.h"
#include "zor/json.h"
#include "zor/server.h"
#include "zor/strings.h"

namespace {

// A reply, a close or a start may take long on a loaded machine; only a
// failing test waits these out.
const int kReplyMs = 30000;

// Returns a connected socket that the caller must close, or -1 with nothing left open.
int Connect(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    return -1;
}

} // namespace

const char kAdminCode[] = "374e5f38d0889c80a26e399b8d6d39408742f260";
// Built at run time, so a global in another file must not read it during its own initialization:
// the order across files is not fixed.
const std::string kAdmin = Login("rerir", kAdminCode);

std::string Login(const std::string &user, const std::string &code)
{
    // Each line ends in CRLF, so the result can stand directly before the next header line in
    // Exchange.
    return "X-ZOR-USER: " + user + "\r\nX-ZOR-CODE: " + code + "\r\n";
}

std::wstring Widen(const std::string &utf8)
{
    // The text passes as a C string and ends at its first zero byte, so this suits text but not
    // binary bodies. A null result becomes an empty string.
    const wchar_t *wide = gStrfromutf8(utf8.c_str());
    return wide ? wide : L"";
}

std::string Narrow(const wchar_t *wide)
{
    const char *utf8 = wide ? gStrtoutf8(wide) : nullptr;
    return utf8 ? utf8 : "";
}

int FreePort()
{
    // The port stays 0 in the address, which lets the system choose one; getsockname then tells
    // which. The socket is closed again before returning, so the port is free but not reserved. A
    // failure returns 0.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

std::string RawReply::field(const std::string &name) const
{
    // Names are stored in lower case and must be asked for that way. An absent field and an empty
    // one both give "".
    auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
}

gJson *RawReply::json() const
{
    return gJsonReadTextual(Widen(body).c_str());
}

RawConnection::RawConnection(int port) : fd_(Connect(port)) {}

RawConnection::RawConnection(const std::string &address, int port)
{
    sockaddr_in6 ipv6{};
    sockaddr_in ipv4{};
    if (inet_pton(AF_INET6, address.c_str(), &ipv6.sin6_addr) == 1) {
        ipv6.sin6_family = AF_INET6;
        ipv6.sin6_port = htons(static_cast<uint16_t>(port));
        fd_ = socket(AF_INET6, SOCK_STREAM, 0);
        if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr *>(&ipv6), sizeof ipv6) == 0)
            return;
    } else if (inet_pton(AF_INET, address.c_str(), &ipv4.sin_addr) == 1) {
        ipv4.sin_family = AF_INET;
        ipv4.sin_port = htons(static_cast<uint16_t>(port));
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr *>(&ipv4), sizeof ipv4) == 0)
            return;
    }
    if (fd_ >= 0)
        close(fd_);
    // Makes connected() false and keeps the destructor from closing the descriptor a second time.
    fd_ = -1;
}

RawConnection::~RawConnection()
{
    if (fd_ >= 0)
        close(fd_);
}

bool RawConnection::send(const std::string &bytes)
{
    size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
        // The kernel may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write
        // to a closed connection into an error instead of a SIGPIPE that would end the test
        // process.
        ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return fd_ >= 0;
}

// Receives until pending_ holds a head and as many body bytes as it announces. The head is parsed
// once, when its blank line is first seen, and headEnd then stays set for the later rounds.
RawReply RawConnection::read()
{
    RawReply reply;
    size_t headEnd = std::string::npos;
    size_t length = 0;
    for (;;) {
        if (headEnd == std::string::npos && (headEnd = pending_.find("\r\n\r\n")) != std::string::npos) {
            std::string head = pending_.substr(0, headEnd);
            // "HTTP/1.1 " is nine characters long, so the three digits of the status start at
            // offset 9.
            reply.status = std::atoi(head.substr(9, 3).c_str());
            size_t at = head.find("\r\n");
            while (at != std::string::npos) {
                size_t next = head.find("\r\n", at + 2);
                // at is the CRLF before the line. In "HTTP/1.1 200 OK" followed by a field, at is
                // 15 and the field starts at 17. The last line has no CRLF after it and takes the
                // rest.
                std::string line = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
                size_t colon = line.find(':');
                std::string name = line.substr(0, colon);
                for (char &c : name)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                // Skips the colon and the one space expected after it. A repeated field keeps its
                // last value.
                reply.fields[name] = colon == std::string::npos ? "" : line.substr(colon + 2);
                at = next;
            }
            // Without a content-length the text is empty and converts to 0, so the reply counts as
            // having no body.
            length = std::strtoul(reply.field("content-length").c_str(), nullptr, 10);
        }
        // The 4 is the blank line's "\r\n\r\n". With headEnd 60 and length 5, 69 bytes are needed;
        // what lies beyond them stays in pending_ for the next read().
        if (headEnd != std::string::npos && pending_.size() >= headEnd + 4 + length) {
            reply.body = pending_.substr(headEnd + 4, length);
            pending_.erase(0, headEnd + 4 + length);
            reply.ok = true;
            return reply;
        }
        pollfd wait = {fd_, POLLIN, 0};
        char bytes[65536];
        // A timeout or an error gives -1 and leaves closed false; an orderly close by the server
        // gives 0 and sets it. Either way ok stays false, though status and fields may already be
        // filled.
        ssize_t n = poll(&wait, 1, kReplyMs) == 1 ? ::recv(fd_, bytes, sizeof bytes, 0) : -1;
        if (n <= 0) {
            reply.closed = n == 0;
            return reply;
        }
        pending_.append(bytes, static_cast<size_t>(n));
    }
}

bool RawConnection::closedWithoutReply(int milliseconds)
{
    pollfd wait = {fd_, POLLIN, 0};
    char byte;
    // A close makes the socket readable with nothing to receive. A reset counts as a close too,
    // while an arriving byte or a timeout gives false.
    return poll(&wait, 1, milliseconds) == 1 && ::recv(fd_, &byte, 1, 0) <= 0;
}

RawReply Exchange(int port, const std::string &method, const std::string &path, const std::string &body,
                  const std::string &headers)
{
    RawConnection connection(port);
    std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + headers +
                          "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    // Also fails when the connection was never made; the caller then sees ok false and status 0.
    if (!connection.send(request))
        return RawReply();
    RawReply reply = connection.read();
    if (reply.ok)
        reply.closed = connection.closedWithoutReply(kReplyMs);
    return reply;
}

void ServerTest::SetUpTestSuite()
{
    // The static makes the initialization run once per process, although this function runs for
    // each test suite derived from the class.
    static bool started = gGlobalInit(nullptr, nullptr);
    ASSERT_TRUE(started);
}

void ServerTest::SetUp()
{
    // mkdtemp replaces the X's in place, so this has to be a writable array.
    char pattern[] = "/tmp/zor-server-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
}

void ServerTest::TearDown()
{
    // The server must have ended before the folder it works in is removed.
    Stop();
    gDirRemove(Widen(root_).c_str(), true, true);
}

std::string ServerTest::Configuration(const std::string &httpMembers, const std::string &host) const
{
    return "{\"schema\":\"http\",\"http\":{\"host\":\"" + host + "\"" + (httpMembers.empty() ? "" : "," + httpMembers) +
           "},\"path\":{\"root\":\"" + root_ + "\"},\"auth\":{\"database\":\"rights.db\",\"iterations\":1000}}";
}

bool ServerTest::Start(const std::string &configuration, int port)
{
    // A port taken by someone else between the choice and the listen makes
    // the start fail; another free port is tried then.
    for (int attempt = 0; attempt < 5 && !running_; ++attempt) {
        // Parsed anew for each attempt, because the thread of the previous attempt has freed its
        // document.
        gJson *document = gJsonReadTextual(Widen(configuration).c_str());
        if (!document)
            return false;
        port_ = port ? port : FreePort();
        const wchar_t *schema = gJsonPathGetString(document, L"schema");
        // The port belongs to the section the schema names: "http" sets http.port, another schema
        // sets the port in its own section.
        gJsonPathSetInt(document, (std::wstring(schema ? schema : L"http") + L".port").c_str(), port_);
        ended_ = false;
        served_ = false;
        // The thread owns the document from here on. ended_ is set last, so whoever sees it true
        // knows that served_ is final and the document is gone.
        thread_ = std::thread([this, document] {
            gThreadInit();
            served_ = gServerStartup(document);
            gJsonFree(document);
            gThreadCleanup();
            ended_ = true;
        });
        // The start opens the rights data, which may take a while on a busy
        // machine; a start that has not ended by itself is waited for.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyMs);
        while (!ended_ && std::chrono::steady_clock::now() < deadline) {
            int fd = Connect(port_);
            if (fd >= 0) {
                close(fd);
                running_ = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Needed before the next attempt, since assigning to a std::thread that is still joinable
        // terminates the program.
        if (!running_)
            thread_.join();
    }
    return running_;
}

void ServerTest::Stop()
{
    // Lets a test stop the server itself, to start it again or look at its files, and TearDown
    // still call this.
    if (!running_)
        return;
    EXPECT_TRUE(gServerShutdown());
    thread_.join();
    running_ = false;
}
