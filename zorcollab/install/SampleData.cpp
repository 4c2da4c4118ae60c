// zorsample: makes the sample project's installation data beside the
// collaboration library, at build time: the server's folder "sampledata"
// (the repository rerir/sample and its rights database) and the working
// copy "sample", whose server is the local sample server of client.conf
// (127.0.0.1:3002). It runs its own server on a free loopback port while
// it builds them, and points the copy at 3002 afterwards.
//
// Usage: zorsample APPDATA_FOLDER
#include <git2.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/Loopback.h"
#include "zor/admin.h"
#include "zor/command.h"
#include "zor/error.h"
#include "zor/global.h"
#include "zor/json.h"
#include "zor/login.h"
#include "zor/server.h"
#include "zor/strings.h"

namespace fs = std::filesystem;

namespace {

// The login code of the rights database's first administrator ("rerir"
// with its default password "rerir").
const wchar_t kAdministratorCode[] = L"374e5f38d0889c80a26e399b8d6d39408742f260";
const char kSampleRemote[] = "http://127.0.0.1:3002/repos/rerir/sample";

std::wstring wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

int fail(const char* what) {
  const char* detail = gStrtoutf8(gErrorDetail());
  std::fprintf(stderr, "zorsample: %s: %s\n", what, detail ? detail : "");
  return 1;
}

bool pointAtSampleServer(const std::string& copy) {
  git_libgit2_init();
  git_repository* repository = nullptr;
  bool pointed = git_repository_open(&repository, copy.c_str()) == 0 &&
                 git_remote_set_url(repository, "origin", kSampleRemote) == 0;
  git_repository_free(repository);
  git_libgit2_shutdown();
  return pointed;
}

// Builds the repository and its working copy through the running server.
int makeSample(int port, const fs::path& copy) {
  const std::wstring server = L"http://127.0.0.1:" + std::to_wstring(port);
  gAdminSession* session = nullptr;
  if (gAdminLoginRms(server.c_str(), L"rerir", kAdministratorCode, true, true, &session) != 100)
    return fail("cannot log in to the sample server");
  bool created = gAdminCreateRepo(session, L"rerir", L"sample");
  gAdminLogoutRms(session);
  if (!created)
    return fail("cannot create rerir/sample");
  gLoginInfoSet(L"rerir", nullptr, kAdministratorCode);
  const std::wstring folder = wide(copy.string()) + L"/";
  const std::wstring url = server + L"/repos/rerir/sample";
  if (!gCommandBuild(folder.c_str(), url.c_str(), nullptr, nullptr, nullptr))
    return fail("cannot check the sample out");
  std::ofstream(copy / "readme.txt") << "The sample project of the collaboration plug-in.\n";
  const wchar_t* paths[] = {L"drawings/", L"references/", L"readme.txt"};
  bool committed = gCommandMkdir(folder.c_str(), paths[0]) && gCommandMkdir(folder.c_str(), paths[1]) &&
                   gCommandAdd(folder.c_str(), paths[2]) &&
                   gCommandCommit(folder.c_str(), L"rerir", L"The sample project", 3, paths, nullptr);
  gCommandDisconnect(folder.c_str());
  gLoginInfoClear();
  return committed ? 0 : fail("cannot commit the sample");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zorsample APPDATA_FOLDER\n");
    return 2;
  }
  const fs::path appData = fs::absolute(argv[1]);
  const fs::path root = appData / "sampledata", copy = appData / "sample";
  // The build's logins stay out of the user's login store.
  const fs::path logins = fs::temp_directory_path() / ("zorsample-" + std::to_string(getpid()));
  setenv("APPDATA", logins.c_str(), 1);
  std::error_code ignored;
  fs::remove_all(root, ignored);
  fs::remove_all(copy, ignored);
  fs::create_directories(root);
  if (!gGlobalInit(nullptr, nullptr))
    return fail("cannot start the library");
  const int port = zorcollab::freeLoopbackPort();
  const std::wstring text = L"{\"schema\":\"http\",\"http\":{\"host\":\"127.0.0.1\",\"port\":" + std::to_wstring(port) +
                            L"},\"path\":{\"root\":\"" + wide(root.string()) +
                            L"\"},\"auth\":{\"database\":\"zorauth.db\"}}";
  gJson* configuration = gJsonReadTextual(text.c_str());
  std::atomic<bool> ended(false);
  std::thread serving([configuration, &ended] {
    gThreadInit();
    gServerStartup(configuration);
    gThreadCleanup();
    ended = true;
  });
  // A stop asked before the server listens would be lost and the join
  // below would wait for ever: wait until it listens or gives up, however
  // slow a loaded build machine is.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  bool listening = false;
  while (!ended && !(listening = zorcollab::acceptsConnections("127.0.0.1", port)) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!listening && !ended) {
    fail("the sample server did not start");
    std::_Exit(1);
  }
  int result = listening ? makeSample(port, copy) : fail("the sample server did not start");
  // A stop that finds the server busy is asked again; each waits a while.
  for (int tries = 0; listening && !gServerShutdown() && tries < 60; ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  serving.join();
  gJsonFree(configuration);
  gGlobalCleanup();
  fs::remove_all(logins, ignored);
  if (result == 0 && !pointAtSampleServer(copy.string())) {
    std::fprintf(stderr, "zorsample: cannot point the sample at its server\n");
    result = 1;
  }
  return result;
}
