// What a project makes of its repository's remote URL and of the library's
// statuses, and where the project manager puts a repository's work folder.
#include <git2.h>

#include <filesystem>
#include <fstream>

#include "CollabFixture.h"
#include "LiveServer.h"
#include "projects/ProjectMgr.h"
#include "zor/login.h"
#include "zor/path.h"

namespace fs = std::filesystem;

namespace {

// Checks how projects and the project manager read what they are given, on real git repositories
// and folders in the scratch home. For the URL cases a repository with the wanted "origin" is made
// through libgit2 and a CProject is opened over it, so the URL takes the way it takes in use.
// Statuses and work folders are compared in tables. The sample test points the application data at
// a copy of the installation before it makes a manager, since the manager installs the sample from
// there.
class ProjectModel : public CollabFixture {
protected:
  // A folder holding a repository whose "origin" is the URL.
  std::wstring repositoryWithRemote(const std::string& name, const std::string& url) {
    const std::string folder = (home / name).string();
    // libgit2 counts its initialisations; the shutdown below balances this one and comes after the
    // last object is freed.
    git_libgit2_init();
    git_repository* repository = nullptr;
    git_remote* remote = nullptr;
    EXPECT_EQ(git_repository_init(&repository, folder.c_str(), false), 0);
    // Without a URL no remote is made and the pointer stays null, which git_remote_free accepts.
    if (!url.empty()) {
      EXPECT_EQ(git_remote_create(&remote, repository, "origin", url.c_str()), 0);
    }
    git_remote_free(remote);
    git_repository_free(repository);
    git_libgit2_shutdown();
    return widen(folder);
  }
};

// The server part keeps scheme, case and port, while the display name has the host alone. What
// follows the owner is the repository, slashes included, as in site/north. A URL without a repos
// part counts as server from end to end, with owner and repository empty.
TEST_F(ProjectModel, TheRemoteUrlGivesServerOwnerRepositoryAndDisplayName) {
  const struct {
    const char* url;
    const wchar_t *server, *owner, *repo, *display;
  } cases[] = {
      {"http://Srv:3001/repos/alice/plans", L"http://Srv:3001", L"alice", L"plans", L"[alice:plans](Srv)"},
      {"https://srv/repos/alice/site/north", L"https://srv", L"alice", L"site/north", L"[alice:site/north](srv)"},
      {"http://srv:3001/repos/alice", L"http://srv:3001", L"alice", L"", L"[alice:](srv)"},
      {"http://srv:3001/plans", L"http://srv:3001/plans", L"", L"", L"[:](srv)"},
  };
  int i = 0;
  for (const auto& c : cases) {
    // Each case gets a folder of its own, r0, r1 and so on, as a second "origin" in the same
    // repository would be an error.
    CProject project(repositoryWithRemote("r" + std::to_string(i++), c.url));
    EXPECT_EQ(project.serverUrl(), c.server) << c.url;
    EXPECT_EQ(project.owner(), c.owner) << c.url;
    EXPECT_EQ(project.repo(), c.repo) << c.url;
    EXPECT_EQ(project.displayName(), c.display) << c.url;
    EXPECT_EQ(project.remoteUrl(), widen(c.url));
  }
  CProject bare(repositoryWithRemote("bare", ""));
  EXPECT_EQ(bare.remoteUrl(), L"");
  EXPECT_EQ(bare.displayName(), L"[:]()");
  EXPECT_EQ(bare.workDir().back(), L'/') << "a work folder ends with its separator";
}

// The path counts as well as the status: its trailing slash marks a folder. Status 4 gives
// kChangeMoved for a.dwx and one bit more for plans/, and status 7 on plans/ leaves nothing but
// the folder flag.
TEST_F(ProjectModel, StatusesBecomeChangeFlags) {
  const struct {
    int32_t status;
    const wchar_t* path;
    int flags;
  } cases[] = {
      {1, L"a.dwx", kChangeAdded},          {2, L"a.dwx", kChangeDeleted},     {3, L"a.dwx", kChangeModified},
      {4, L"a.dwx", kChangeMoved},          {4, L"plans/", kChangeMoved | 1},  {10, L"a.dwx", kChangeConflicted},
      {0, L"a.dwx", 0},                     {7, L"plans/", kChangeFolder},
  };
  for (const auto& c : cases)
    EXPECT_EQ(changeFlags(c.status, c.path), c.flags) << c.status << " " << narrow(c.path);
}

TEST_F(ProjectModel, ARepositoryUrlGivesAFolderUnderTheWorkRootOrNone) {
  CProjectMgr manager;
  const std::wstring root = workRoot();
  const struct {
    // The folder is host, owner and repository in lower case below the root. Scheme, port, a
    // closing slash and what stands between host and repos are dropped, so the first three URLs
    // share one folder. Refused are URLs without a repos part, owner or repository, and those with
    // dot parts or backslashes.
    const wchar_t* url;
    const wchar_t* folder;  // null: refused
  } cases[] = {
      {L"http://Srv:3001/repos/Alice/Plans", L"/srv/alice/plans"},
      {L"https://srv/repos/alice/plans/", L"/srv/alice/plans"},
      {L"srv:3001/x/repos/alice/plans", L"/srv/alice/plans"},
      {L"http://srv:3001/alice/plans", nullptr},
      {L"http://srv", nullptr},
      {L"http://srv:3001/repos/", nullptr},
      // Parts from the server stay folders under the root.
      {L"http://srv/repos/../../etc", nullptr},
      {L"http://srv/repos/alice/..", nullptr},
      {L"http://srv/repos/./plans", nullptr},
      {L"http://srv/repos/alice\\..\\x/plans", nullptr},
      {L"http://../repos/alice/plans", nullptr},
  };
  for (const auto& c : cases) {
    std::wstring folder;
    bool made = manager.localPathFor(c.url, folder);
    EXPECT_EQ(made, c.folder != nullptr) << narrow(c.url);
    // For a refused URL the return value alone is checked, not what the string then holds.
    if (c.folder && made) {
      EXPECT_EQ(folder, root + c.folder) << narrow(c.url);
    }
  }
}

TEST_F(ProjectModel, TheSampleIsInstalledOnceAndItsServerRunsWhileItIsCurrent) {
  // The installation data as the build made it, with a server of its own
  // on a free port (the installed one takes 3002).
  wchar_t installed[G_PATH_MAX] = L"", bin[G_PATH_MAX] = L"";
  ASSERT_TRUE(gPathGetAppData(installed) && gPathGetBin(bin));
  const fs::path appData = home / "installed";
  fs::create_directories(appData / "conf");
  // The sample and its data are copied, so the server and the manager write to the scratch folder
  // and not to the build's own files.
  fs::copy(narrow(installed) + "/sample", appData / "sample", fs::copy_options::recursive);
  fs::copy(narrow(installed) + "/sampledata", appData / "sampledata", fs::copy_options::recursive);
  std::ofstream(appData / "conf" / "client.conf")
      << R"({"schema": "http", "http": {"host": "127.0.0.1", "port": 0}, )"
      << R"("path": {"root": "../sampledata", "repos": "repos"}, "auth": {"database": "zorauth.db"}})";
  ASSERT_TRUE(gPathSetAppData(widen(appData.string()).c_str(), bin));
  // This file records that the sample was set up. While it is missing, the manager below installs
  // the sample and writes the file anew, as checked further down.
  fs::remove(home / "work" / "sample.conf");
  {
    // This manager lives in a block of its own, so it is destroyed before the last one is made.
    // That one sees just what was left on disk.
    CProjectMgr manager;
    ASSERT_EQ(manager.count(), 1);
    CZORProject* sample = manager.project(0);
    EXPECT_TRUE(CProjectMgr::isSample(sample));
    // The remote URL keeps the installed port 3002, although the server of this test listens on
    // another one.
    EXPECT_EQ(sample->remoteUrl(), L"http://127.0.0.1:3002/repos/rerir/sample");
    EXPECT_TRUE(fs::exists(home / "work" / "127.0.0.1" / "rerir" / "sample" / "readme.txt"));
    EXPECT_TRUE(fs::exists(home / "work" / "sample.conf"));
    EXPECT_FALSE(manager.sampleServerRunning());
    // The second round shows that the server can be started again after a stop. Each stop comes
    // straight after its start, with no time for the server to settle.
    for (int round = 0; round < 2; ++round) {
      manager.setCurrent(sample);
      EXPECT_TRUE(manager.sampleServerRunning()) << round;
      manager.setCurrent(nullptr);
      EXPECT_FALSE(manager.sampleServerRunning()) << round << ": stopped, even at once";
    }
    wchar_t account[G_LOGIN_TEXT_MAX] = L"", code[G_LOGIN_TEXT_MAX] = L"";
    // Installing the sample also stored its login, so nobody is asked for it; what is stored is
    // the login code and not the password.
    ASSERT_TRUE(gCookieRead(kSampleServerUrl, L"rerir/sample", account, code));
    EXPECT_EQ(std::wstring(account), L"rerir");
    EXPECT_EQ(std::wstring(code), loginCode(L"rerir"));
    manager.setCurrent(sample);
    // Removed while it is current, so the removal itself has to stop the server.
    EXPECT_TRUE(manager.removeProject(sample));
    EXPECT_FALSE(manager.sampleServerRunning());
  }
  CProjectMgr again;
  EXPECT_EQ(again.count(), 0) << "a removed sample stays removed";
}

}  // namespace
