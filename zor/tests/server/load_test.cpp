// A short form of the load run of bench/server_load.sh: many connections
// at once, each sending a mix of reads and writes on one kept connection;
// every request must succeed.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "repository_support.h"

namespace {

// Each connection has a thread of its own, so the test expects 16 * 8 = 128 good answers.
const int kConnections = 16;
const int kRequestsPerConnection = 8;

class LoadTest : public RepositoryTest {};

TEST_F(LoadTest, MixedReadsAndWritesOverManyConnectionsAllSucceed)
{
    std::string head = CommitFiles({{"docs/a.txt", "a"}, {"top.txt", "t"}});
    std::string tree = HeadTree(), blob = StoreBlob("a");
    std::string table = "00112233445566778899aabbccddeeff00112233";
    // The length must be given, because the rows start with a zero byte and a plain C string would
    // end there. The 16 bytes are a count of 2, "k1", a count of 2, "v1" and a closing count of
    // zero.
    std::string rows = std::string("\0\0\0\2k1\0\0\0\2v1\0\0\0\0", 16);
    // The rows that the downloads ask for are there before any of them.
    ASSERT_EQ(Call("POST", "/tables/" + table + "/push", rows).status, 201);
    struct Request {
        const char *method;
        std::string path;
        std::string body;
    };
    // All the threads read this list without a lock, which works because nothing changes it once
    // they start.
    const std::vector<Request> mix = {
        {"GET", "/commits?limit=10", ""},
        {"GET", "/revisions?limit=5", ""},
        {"GET", "/trees/" + tree, ""},
        {"GET", "/objects/" + blob, ""},
        {"HEAD", "/objects/" + blob, ""},
        {"GET", "/branches", ""},
        {"POST", "/tables/" + table + "/push", rows},
        {"POST", "/tables/" + table + "/pull", std::string("\0\0\0\2k1\0\0\0\0", 10)},
        {"POST", "/trees",
         "{\"query\":{\"base\":\"" + tree + "\",\"entries\":[{\"oper\":\"add\",\"id\":\"" + blob +
             "\",\"path\":\"docs/b.txt\",\"mode\":33188}]}}"},
        {"POST", "/commits",
         "{\"query\":{\"author\":\"w\",\"message\":\"m\",\"tree\":\"" + tree + "\",\"parent\":\"" + head + "\"}}"},
        {"POST", "/rms", "{\"query\":{\"target\":\"role\",\"name\":\"list\"}}"},
    };
    std::atomic<int> failed{0}, answered{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kConnections; ++c) {
        // The connection number is copied, since the loop goes on changing it. The rest is taken
        // by reference and stays alive until the joins below.
        clients.emplace_back([&, c] {
            RawConnection connection(port());
            const std::string &login = c % 2 ? kWriter : kAdmin;
            for (int i = 0; i < kRequestsPerConnection; ++i) {
                // Each connection starts one entry further on and wraps around the 11 entries, so
                // different requests run side by side. Connection 10 sends entry 10, then 0 to 6.
                const Request &request = mix[(c + i) % mix.size()];
                std::string bytes = std::string(request.method) + " /repos/ann/plan" + request.path +
                                    " HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\n" + login +
                                    "Content-Length: " + std::to_string(request.body.size()) + "\r\n\r\n" +
                                    request.body;
                RawReply reply = connection.send(bytes) ? connection.read() : RawReply();
                // A bad reply ends this connection's run, so failed counts connections, while
                // answered also falls short by the requests that were never sent.
                if (!reply.ok || reply.status < 200 || reply.status > 299) {
                    ++failed;
                    return;
                }
                ++answered;
            }
        });
    }
    // The counters are final only after every join, and destroying a thread that is still joinable
    // would end the program.
    for (std::thread &client : clients)
        client.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(answered, kConnections * kRequestsPerConnection);
}

} // namespace
