/*
 * Turns the command line into the path of one configuration file, and that file into the JSON
 * document the server is started with. parseOptions comes first and touches no file;
 * loadConfiguration then reads the document, fills in the working folder and puts a concrete port
 * in place of 0. serverAddress reads the finished document, so it has to run after
 * loadConfiguration to show the real port. Host and port are looked up in the section that the
 * "schema" member names. Failures come back as false or null, with the reason in the message
 * argument.
 */
#include "options.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "zor/error.h"
#include "zor/json.h"
#include "zor/path.h"
#include "zor/strings.h"

namespace zorserver {

// Ends with its own newline, so callers print it without adding one.
const char kUsage[] =
    "usage: zorserver [--help] CONFIG\n"
    "\n"
    "Runs the repository server described by the JSON file CONFIG until it\n"
    "receives SIGINT or SIGTERM, then stops it and exits with status 0.\n"
    "\n"
    "CONFIG holds, for example:\n"
    "  {\"schema\": \"http\",\n"
    "   \"http\": {\"host\": \"127.0.0.1\", \"port\": 3001, \"maxconn\": 1024, \"timeout\": 30,\n"
    "            \"headertimeout\": 10, \"bodytimeout\": 60, \"peerconn\": 64},\n"
    "   \"path\": {\"root\": \"/srv/zor\", \"repos\": \"repos\"},\n"
    "   \"auth\": {\"database\": \"zorauth.db\", \"admin\": \"rerir\", \"password\": \"rerir\"}}\n"
    "A relative \"path.root\" is taken from the folder zorserver runs in; port 0\n"
    "picks a free port. The start line names the address served.\n";

namespace {

// The library's conversions; their results live in the thread's ring.
std::wstring widen(const std::string &text)
{
    // The text is copied into a string at once, because later conversions reuse the ring. A null
    // result becomes an empty string, as a std::wstring cannot be built from null.
    const wchar_t *wide = gStrfromutf8(text.c_str());
    return wide ? wide : L"";
}

std::string narrow(const wchar_t *text)
{
    const char *utf8 = text ? gStrtoutf8(text) : nullptr;
    return utf8 ? utf8 : "";
}

// A port that nothing listens on now: the kernel's choice for a socket
// bound to port 0 on that host, released again for the server to take.
int freePort(const std::string &host)
{
    // The address family stays open, so the host may resolve to IPv4 or IPv6; the socket below
    // takes the family of the first result.
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.c_str(), "0", &hints, &found) != 0)
        return 0;
    // Stays 0 when a later step fails, which the caller reads as "no free port".
    int port = 0;
    int fd = socket(found->ai_family, SOCK_STREAM, 0);
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    // After the bind, getsockname tells which port the kernel picked. getnameinfo then gives it as
    // digits for either address family, so no family-specific cast is needed.
    if (fd >= 0 && bind(fd, found->ai_addr, found->ai_addrlen) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr *>(&bound), &size) == 0) {
        char service[NI_MAXSERV];
        if (getnameinfo(reinterpret_cast<sockaddr *>(&bound), size, nullptr, 0, service, sizeof service,
                        NI_NUMERICSERV) == 0)
            port = std::atoi(service);
    }
    if (fd >= 0)
        close(fd);
    freeaddrinfo(found);
    return port;
}

// Builds the path of a member in the active section: schema "http" and member "port" give
// "http.port". A document without a schema is treated as "http".
std::wstring sectionKey(const gJson *configuration, const wchar_t *member)
{
    const wchar_t *schema = gJsonPathGetString(configuration, L"schema");
    return std::wstring(schema ? schema : L"http") + L"." + member;
}

} // namespace

// "--help" does not end the scan, so "--help --port" still fails on the second argument, while
// "--help" alone passes with an empty configuration path.
bool parseOptions(int argc, char **argv, Options &options, std::string &message)
{
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (!argument.empty() && argument[0] == '-') {
            message = "unknown option " + argument;
            return false;
        } else if (options.configuration.empty()) {
            options.configuration = argument;
        } else {
            message = "more than one configuration file";
            return false;
        }
    }
    if (!options.help && options.configuration.empty()) {
        message = "no configuration file";
        return false;
    }
    return true;
}

// The caller owns the returned document and releases it with gJsonFree. On the failure paths it is
// released here.
gJson *loadConfiguration(const std::string &path, std::string &message)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode) || access(path.c_str(), R_OK) != 0) {
        message = "cannot read " + path + ": " + (S_ISDIR(status.st_mode) ? "it is a folder" : std::strerror(errno));
        return nullptr;
    }
    gJson *configuration = gJsonReadFile(widen(path).c_str());
    if (!configuration || !gJsonIsObject(configuration)) {
        message = path + (configuration ? " holds no JSON object" : " is not JSON: " + narrow(gErrorDetail()));
        gJsonFree(configuration);
        return nullptr;
    }
    char folder[G_PATH_MAX];
    if (!gJsonPathExists(configuration, L"path.pwd") && getcwd(folder, sizeof folder))
        gJsonPathSetString(configuration, L"path.pwd", widen(folder).c_str());
    // Only the number 0 asks for a free port; any other value goes to the
    // server, which refuses what is no port.
    std::wstring portKey = sectionKey(configuration, L"port");
    const gJson *port = gJsonPathGet(configuration, portKey.c_str());
    if (port && gJsonIsInt(port) && gJsonGetInt(port) == 0) {
        const wchar_t *host = gJsonPathGetString(configuration, sectionKey(configuration, L"host").c_str());
        // Falls back to the same host name as serverAddress, so the port is tried on the host that
        // the start line will name.
        int free = freePort(host ? narrow(host) : "localhost");
        if (free == 0) {
            message = "no free port to serve on";
            gJsonFree(configuration);
            return nullptr;
        }
        // Stored in the document itself, so that the server and the start line use the same
        // number.
        gJsonPathSetInt(configuration, portKey.c_str(), free);
    }
    return configuration;
}

std::string serverAddress(const gJson *configuration)
{
    const wchar_t *host = gJsonPathGetString(configuration, sectionKey(configuration, L"host").c_str());
    std::wstring portKey = sectionKey(configuration, L"port");
    int64_t port = gJsonPathExists(configuration, portKey.c_str()) ? gJsonPathGetInt(configuration, portKey.c_str())
                                                                    : 3001;
    return (host ? narrow(host) : std::string("localhost")) + ":" + std::to_string(port);
}

} // namespace zorserver
