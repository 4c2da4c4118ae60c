/*
 * Runs the built zorserver program as a child process and checks it from outside, by its exit
 * status, its printed lines and its HTTP replies on the loopback address. The fixture gives every
 * test a temporary folder for configuration and data. Where a server is meant to run, the test
 * reads the port from the start line, and Get repeats its connection until the server accepts.
 * That reply shows the server is up before the test sends a signal or starts a rival. Child kills
 * and reaps a process that is still running when a test leaves early.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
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

// The limit of a single wait. readAnyLine applies it to each byte, and Get derives its attempts
// from it: 10000 / 5 gives 2000 tries, 5 ms apart.
const int kWaitMs = 10000;

// The folder of the running test binary, where zorserver is expected too. readlink adds no
// terminating zero, so the string is built from the returned length.
std::string ProgramFolder()
{
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string exe(path, n > 0 ? static_cast<size_t>(n) : 0);
    return exe.substr(0, exe.rfind('/'));
}

// The program running with its standard output on a pipe.
struct Child {
    // Above 0 while there is a child that has not been reaped; the destructor decides by it
    // whether to kill.
    pid_t pid = -1;
    int output = -1;

    // With errors set, the program's standard error goes into the pipe too.
    bool start(const std::vector<std::string> &arguments, bool errors = false)
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        if (errors)
            posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
        // The child has no use for the read end; its output already goes to the write end through
        // the dup2 actions.
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        std::string program = ProgramFolder() + "/zorserver";
        // These pointers borrow from program and arguments, so both must live until posix_spawn
        // returns.
        std::vector<char *> argv{const_cast<char *>(program.c_str())};
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent has to give up its copy of the write end. While it stayed open, the pipe
        // would never report end of file after the child had gone, and reads would run into the
        // timeout instead.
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
        // An empty result also ends the search, so end of output and a timeout need no flag of
        // their own.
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
        // Reads one byte at a time so that nothing after the newline is consumed; the next call
        // carries on exactly there. Text without a final newline is returned as it stands.
        while (poll(&wait, 1, kWaitMs) == 1 && ::read(output, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

    // The program's exit status once it has ended; -1 when a signal ended
    // it, -2 when it still runs after the wait.
    int exitStatus()
    {
        // A pidfd becomes readable when its process ends, which lets poll wait with a time limit.
        // waitpid alone offers no timeout.
        int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        pollfd wait = {ended, POLLIN, 0};
        bool done = ended >= 0 && poll(&wait, 1, kWaitMs) == 1;
        if (ended >= 0)
            close(ended);
        int status = 0;
        if (!done || waitpid(pid, &status, 0) != pid)
            return -2;
        // The process is reaped and its number may be reused, so the destructor must no longer
        // signal it.
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    ~Child()
    {
        // Reached when a test returns early, for example on a failed ASSERT, or when exitStatus
        // gave up. It keeps a server from outlasting its test.
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (output >= 0)
            close(output);
    }
};

// Sends one request and returns status line, headers and body as a single string, or an empty
// string when no connection succeeded. "Connection: close" makes the server end the stream, which
// is how the read loop knows the reply is complete.
std::string Get(int port, const std::string &path)
{
    for (int attempt = 0; attempt < kWaitMs / 5; ++attempt) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The program prints its start line before it calls gServerStartup, so the first
        // connections may be refused. A new socket is made for every attempt.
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
        // Without MSG_NOSIGNAL, a server that closes early would raise SIGPIPE and end the whole
        // test program.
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
        // A writable array, because mkdtemp replaces the X characters in place.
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
    // The pipe keeps its content after the child has exited, so the line can still be read. The
    // program prints it after its cleanup, and only when the server ended without failure.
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
        // Only standard output is captured here. The usage text goes there for --help but to
        // standard error for a wrong command line, so the line is compared just for status 0.
        std::string first = child.readLine("usage:");
        EXPECT_EQ(child.exitStatus(), c.status) << (c.arguments.empty() ? "" : c.arguments[0]);
        if (c.status == 0) {
            EXPECT_EQ(first, "usage: zorserver [--help] CONFIG");
        }
    }
}

// Each start that cannot serve as configured ends with status 1 and one line
// that names the setting or file and what is wrong with it.
TEST_F(ZorserverTest, BadSettingsAndDataStopTheStartNamingTheCause)
{
    // The auth text is pasted behind the iterations value, so it must be empty or start with a
    // comma. The case with iterations "many" therefore writes that member twice and expects the
    // text value to be refused.
    auto configuration = [](const std::string &root, const std::string &http, const std::string &auth) {
        return "{\"schema\":\"http\",\"http\":" + http + ",\"path\":{\"root\":\"" + root +
               "\"},\"auth\":{\"iterations\":1000" + auth + "}}";
    };
    const std::string fine = "{\"host\":\"127.0.0.1\",\"port\":0}";
    // Rights data of the right kind, from a server that ran once.
    std::string good = root_ + "/good";
    ASSERT_EQ(mkdir(good.c_str(), 0700), 0);
    std::ofstream(good + "/server.conf") << configuration(good, fine, "");
    {
        Child first;
        ASSERT_TRUE(first.start({good + "/server.conf"}));
        std::string line = first.readLine();
        // Waiting for the 200 reply makes sure the server is fully up before it is told to stop.
        ASSERT_EQ(Get(std::atoi(line.c_str() + line.rfind(':') + 1), "/repos").rfind("HTTP/1.1 200", 0), 0u);
        kill(first.pid, SIGTERM);
        ASSERT_EQ(first.exitStatus(), 0);
    }
    // Read only after the server has exited, so the file is no longer being written.
    std::ifstream in(good + "/zorauth.db", std::ios::binary);
    std::string rights((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(rights.size(), 4096u);
    sqlite3 *other = nullptr;
    // A valid SQLite file with a foreign table, so the start has to fail on the schema and not on
    // the file format.
    ASSERT_EQ(sqlite3_open((root_ + "/other.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('x');", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(other);

    // "what" labels a failed check, and "named" is the text the error line must contain. The
    // trailing space in "http " matches the section itself and not a member such as "http.port".
    // The truncated rights keep half the file plus 100 bytes: 40960 bytes become 20580, which ends
    // inside a database page.
    struct Case {
        const char *what;
        std::string http, auth;
        std::string database; // bytes of the rights database, "" for none
        bool folder;          // the rights database is a folder
        std::string named;
    } cases[] = {
        {"port of text", "{\"port\":\"abc\"}", "", "", false, "http.port"},
        {"port out of range", "{\"port\":70000}", "", "", false, "http.port"},
        {"head time of text", "{\"port\":0,\"headertimeout\":\"slow\"}", "", "", false, "http.headertimeout"},
        {"peers of text", "{\"port\":0,\"peerconn\":\"many\"}", "", "", false, "http.peerconn"},
        {"section not an object", "[1]", "", "", false, "http "},
        {"iterations of text", fine, ",\"iterations\":\"many\"", "", false, "auth.iterations"},
        {"corrupt rights", fine, "", std::string(8192, 'x'), false, "auth.database"},
        {"truncated rights", fine, "", rights.substr(0, rights.size() / 2 + 100), false, "auth.database"},
        {"rights of another schema", fine, ",\"database\":\"" + root_ + "/other.db\"", "", false, "auth.database"},
        {"rights a folder", fine, "", "", true, "auth.database"},
    };
    int number = 0;
    for (const Case &c : cases) {
        // A root of its own for every case, so that data left by one cannot change the outcome of
        // the next.
        std::string root = root_ + "/case" + std::to_string(number++);
        ASSERT_EQ(mkdir(root.c_str(), 0700), 0);
        // Uses the file name that the first server created by default, so the configuration need
        // not name the database.
        if (!c.database.empty())
            std::ofstream(root + "/zorauth.db", std::ios::binary) << c.database;
        if (c.folder) {
            ASSERT_EQ(mkdir((root + "/zorauth.db").c_str(), 0700), 0);
        }
        std::ofstream(root + "/server.conf") << configuration(root, c.http, c.auth);
        Child child;
        // Standard error is captured as well, because the program reports failures there.
        ASSERT_TRUE(child.start({root + "/server.conf"}, true));
        std::string line = child.readLine("zorserver: the server failed");
        EXPECT_EQ(child.exitStatus(), 1) << c.what;
        EXPECT_NE(line.find(c.named), std::string::npos) << c.what << ": " << line;
    }

    // A file that is not JSON is named as such.
    std::ofstream(root_ + "/broken.conf") << "{\"schema\": ";
    Child broken;
    ASSERT_TRUE(broken.start({root_ + "/broken.conf"}, true));
    EXPECT_NE(broken.readLine().find("broken.conf is not JSON"), std::string::npos);
    EXPECT_EQ(broken.exitStatus(), 1);
}

// A root that holds data but cannot be written stops the start: the folder
// is made read-only by a read-only mount over it where the tests may mount
// (the administrator ignores permission bits), else by its permissions.
TEST_F(ZorserverTest, ARootThatCannotBeWrittenStopsTheStart)
{
    std::string data = root_ + "/data", root = root_ + "/root";
    ASSERT_EQ(mkdir(data.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((data + "/repos").c_str(), 0700), 0);
    std::ofstream(data + "/repos/keep") << "data";
    ASSERT_EQ(mkdir(root.c_str(), 0700), 0);
    struct ReadOnly {
        std::string folder;
        bool mounted = false;
        ReadOnly(const std::string &from, const std::string &onto) : folder(onto)
        {
            // A bind mount ignores the read-only flag when it is first made, so a second,
            // remounting call sets it. If that call fails, the writable mount is taken away again
            // and the test uses its other way.
            mounted = mount(from.c_str(), onto.c_str(), nullptr, MS_BIND, nullptr) == 0;
            if (mounted && mount(nullptr, onto.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
                umount(onto.c_str());
                mounted = false;
            }
        }
        // Runs when the test body is left, also by a failed ASSERT, and so before TearDown deletes
        // the folder. The child is declared later and is destroyed earlier, so it no longer uses
        // the mount by then.
        ~ReadOnly()
        {
            if (mounted)
                umount(folder.c_str());
        }
    } readOnly(data, root);
    if (!readOnly.mounted) {
        // Permission bits do not hold back the administrator, so the fallback below would prove
        // nothing for that user.
        if (geteuid() == 0)
            GTEST_SKIP() << "no read-only mount here";
        root = data;
        chmod((data + "/repos").c_str(), 0500);
        chmod(data.c_str(), 0500);
    }
    // The configuration and the rights database lie outside the root, which leaves the root as the
    // one place that cannot be written.
    std::string conf = root_ + "/server.conf";
    std::ofstream(conf) << "{\"schema\":\"http\",\"http\":{\"host\":\"127.0.0.1\",\"port\":0},"
                        << "\"path\":{\"root\":\"" << root << "\"},\"auth\":{\"iterations\":1000,"
                        << "\"database\":\"" << root_ << "/rights.db\"}}";
    Child child;
    ASSERT_TRUE(child.start({conf}, true));
    EXPECT_NE(child.readLine("zorserver: the server failed").find("path.root " + root + ": cannot be written"),
              std::string::npos);
    EXPECT_EQ(child.exitStatus(), 1);
    // Write permission is restored because TearDown could not delete the entries of a read-only
    // folder otherwise.
    chmod(data.c_str(), 0700);
    chmod((data + "/repos").c_str(), 0700);
}

// One server owns its root: a second one on it does not start, and the
// first serves on.
TEST_F(ZorserverTest, ASecondServerOnTheSameRootDoesNotStart)
{
    // With port 0 each process picks its own free port, so the two servers compete for the root
    // and not for an address.
    std::string conf = root_ + "/server.conf";
    std::ofstream(conf) << "{\"schema\":\"http\",\"http\":{\"host\":\"127.0.0.1\",\"port\":0},"
                        << "\"path\":{\"root\":\"" << root_ << "\"},\"auth\":{\"iterations\":1000}}";
    Child first;
    ASSERT_TRUE(first.start({conf}));
    std::string line = first.readLine();
    int port = std::atoi(line.c_str() + line.rfind(':') + 1);
    // The first server must be answering before the second starts; otherwise it would be open
    // which of them gets the root.
    ASSERT_EQ(Get(port, "/repos").rfind("HTTP/1.1 200", 0), 0u);
    Child second;
    ASSERT_TRUE(second.start({conf}, true));
    EXPECT_NE(second.readLine("zorserver: the server failed").find("another server runs on it"), std::string::npos);
    EXPECT_EQ(second.exitStatus(), 1);
    // The refused start must not have disturbed the server that owns the root.
    EXPECT_EQ(Get(port, "/repos").rfind("HTTP/1.1 200", 0), 0u);
    kill(first.pid, SIGTERM);
    EXPECT_EQ(first.exitStatus(), 0);
}

} // namespace
