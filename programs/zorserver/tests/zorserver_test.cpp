#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

const int kWaitMs = 10000;

std::string ProgramFolder()
{
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string exe(path, n > 0 ? static_cast<size_t>(n) : 0);
    return exe.substr(0, exe.rfind('/'));
}

// The program running with its standard output on a pipe.
struct Child {
    pid_t pid = -1;
    int output = -1;

    bool start(const std::vector<std::string> &arguments)
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        std::string program = ProgramFolder() + "/zorserver";
        std::vector<char *> argv{const_cast<char *>(program.c_str())};
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        output = pipeFds[0];
        return rc == 0;
    }

    // The next line the program prints that begins with the prefix (the
    // library's log lines come in between), or what came before the output
    // ended or the wait ran out.
    std::string readLine(const std::string &prefix = "zorserver:")
    {
        std::string line;
        do
            line = readAnyLine();
        while (!line.empty() && line.rfind(prefix, 0) != 0);
        return line;
    }

    std::string readAnyLine()
    {
        std::string line;
        char c;
        pollfd wait = {output, POLLIN, 0};
        while (poll(&wait, 1, kWaitMs) == 1 && ::read(output, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

    int exitStatus()
    {
        int status = 0;
        for (int i = 0; i < kWaitMs / 10; ++i) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -2;
    }

    ~Child()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (output >= 0)
            close(output);
    }
};

std::string Get(int port, const std::string &path)
{
    for (int attempt = 0; attempt < kWaitMs / 5; ++attempt) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        // The administrator's login: "rerir" and the code of its default
        // password (the configuration keeps the rights library's hashes
        // cheap).
        std::string request = "GET " + path +
                              " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nX-ZOR-USER: rerir\r\n"
                              "X-ZOR-CODE: 374e5f38d0889c80a26e399b8d6d39408742f260\r\n\r\n";
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        std::string reply;
        char bytes[4096];
        pollfd wait = {fd, POLLIN, 0};
        ssize_t n;
        while (poll(&wait, 1, kWaitMs) == 1 && (n = recv(fd, bytes, sizeof bytes, 0)) > 0)
            reply.append(bytes, static_cast<size_t>(n));
        close(fd);
        return reply;
    }
    return std::string();
}

class ZorserverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zorserver-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }

    std::string root_;
};

TEST_F(ZorserverTest, ServesUntilSigtermAndExitsCleanly)
{
    std::string conf = root_ + "/server.conf";
    std::ofstream(conf) << "{\"schema\":\"http\",\"http\":{\"host\":\"127.0.0.1\",\"port\":0},"
                        << "\"path\":{\"root\":\"" << root_ << "\"},\"auth\":{\"iterations\":1000}}";
    Child child;
    ASSERT_TRUE(child.start({conf}));
    std::string line = child.readLine();
    size_t colon = line.rfind(':');
    ASSERT_NE(colon, std::string::npos) << line;
    int port = std::atoi(line.c_str() + colon + 1);
    ASSERT_GT(port, 0) << line;

    std::string reply = Get(port, "/repos");
    EXPECT_EQ(reply.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << reply;
    EXPECT_NE(reply.find("{\"data\":{\"entries\":[]}}"), std::string::npos) << reply;

    ASSERT_EQ(kill(child.pid, SIGTERM), 0);
    EXPECT_EQ(child.exitStatus(), 0);
    EXPECT_EQ(child.readLine(), "zorserver: stopped");
}

TEST_F(ZorserverTest, HelpAndBadCommandLines)
{
    struct Case {
        std::vector<std::string> arguments;
        int status;
    } cases[] = {
        {{"--help"}, 0},
        {{}, 2},
        {{"a.conf", "b.conf"}, 2},
        {{"--port"}, 2},
        {{"/nonexistent/server.conf"}, 1},
    };
    for (const Case &c : cases) {
        Child child;
        ASSERT_TRUE(child.start(c.arguments));
        std::string first = child.readLine("usage:");
        EXPECT_EQ(child.exitStatus(), c.status) << (c.arguments.empty() ? "" : c.arguments[0]);
        if (c.status == 0) {
            EXPECT_EQ(first, "usage: zorserver [--help] CONFIG");
        }
    }
}

} // namespace
