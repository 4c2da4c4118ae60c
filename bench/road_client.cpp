// One step of the collaboration road through the library's command facade,
// as the plug-in makes it, timed from inside the process:
//   road_client start
//   road_client build   WORKDIR URL
//   road_client add     WORKDIR PATH...     (one gCommandAdd per path)
//   road_client addlist WORKDIR LISTFILE    (one gCommandAdd per line)
//   road_client commit  WORKDIR MESSAGE LISTFILE
//   road_client update  WORKDIR
// The login comes from ZOR_BENCH_USER and ZOR_BENCH_CODE. It prints
// "start <ms> step <ms>": the library's start (gGlobalInit) and the step.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "zor/command.h"
#include "zor/error.h"
#include "zor/global.h"
#include "zor/login.h"
#include "zor/strings.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::wstring Wide(const char *text)
{
    const wchar_t *wide = gStrfromutf8(text);
    return wide ? wide : L"";
}

std::vector<std::wstring> Lines(const char *file)
{
    std::vector<std::wstring> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(Wide(line.c_str()));
    return lines;
}

bool AddEach(const std::wstring &workdir, const std::vector<std::wstring> &paths)
{
    for (const std::wstring &path : paths)
        if (!gCommandAdd(workdir.c_str(), path.c_str()))
            return false;
    return true;
}

bool Commit(const std::wstring &workdir, const char *message, const std::vector<std::wstring> &paths)
{
    std::vector<const wchar_t *> list;
    for (const std::wstring &path : paths)
        list.push_back(path.c_str());
    return gCommandCommit(workdir.c_str(), L"bench", Wide(message).c_str(), list.size(), list.data(), nullptr);
}

bool Run(int argc, char **argv)
{
    std::string step = argv[1];
    if (step == "start")
        return true;
    if (argc < 3)
        return false;
    std::wstring workdir = Wide(argv[2]);
    if (step == "build")
        return argc == 4 && gCommandBuild(workdir.c_str(), Wide(argv[3]).c_str(), nullptr, nullptr, nullptr);
    if (!gCommandConnect(workdir.c_str()))
        return false;
    if (step == "add") {
        std::vector<std::wstring> paths;
        for (int i = 3; i < argc; ++i)
            paths.push_back(Wide(argv[i]));
        return AddEach(workdir, paths);
    }
    if (step == "addlist")
        return argc == 4 && AddEach(workdir, Lines(argv[3]));
    if (step == "commit")
        return argc == 5 && Commit(workdir, argv[3], Lines(argv[4]));
    if (step == "update")
        return gCommandCheckout(workdir.c_str(), nullptr, nullptr, nullptr, nullptr) == 0;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: road_client start|build|add|addlist|commit|update WORKDIR ...\n");
        return 2;
    }
    Clock::time_point started = Clock::now();
    if (!gGlobalInit(L"en-US", nullptr))
        return 1;
    double startup = MillisecondsSince(started);
    const char *user = getenv("ZOR_BENCH_USER");
    const char *code = getenv("ZOR_BENCH_CODE");
    if (user && code)
        gLoginInfoSet(Wide(user).c_str(), nullptr, Wide(code).c_str());
    Clock::time_point stepped = Clock::now();
    bool done = Run(argc, argv);
    double work = MillisecondsSince(stepped);
    if (!done)
        fprintf(stderr, "road_client %s: %ls\n", argv[1], gErrorDetail() ? gErrorDetail() : L"");
    if (argc > 2)
        gCommandDisconnect(Wide(argv[2]).c_str());
    gGlobalCleanup();
    printf("start %.2f step %.2f\n", startup, work);
    return done ? 0 : 1;
}
