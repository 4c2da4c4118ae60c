// git itself, asked about a repository by the tests: what it says and
// whether it agreed. No system or user configuration takes part.
#ifndef ZOR_TESTS_GIT_CLI_H
#define ZOR_TESTS_GIT_CLI_H

#include <sys/wait.h>

#include <cstdio>
#include <string>

// Runs "git -C folder arguments"; its output and error output, and in
// status (when given) its exit status, -1 when it could not run.
inline std::string xGitSays(const std::string &folder, const std::string &arguments, int *status = nullptr)
{
    std::string command =
        "GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null git -C '" + folder + "' " + arguments + " 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    std::string out;
    char chunk[4096];
    size_t n;
    while (pipe && (n = fread(chunk, 1, sizeof chunk, pipe)) > 0)
        out.append(chunk, n);
    int rc = pipe ? pclose(pipe) : -1;
    if (status)
        *status = rc != -1 && WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

// Whether git runs the arguments without complaint; what it said in out.
inline bool xGitPasses(const std::string &folder, const std::string &arguments, std::string *out = nullptr)
{
    int status = -1;
    std::string said = xGitSays(folder, arguments, &status);
    if (out)
        *out = said;
    return status == 0;
}

#endif
