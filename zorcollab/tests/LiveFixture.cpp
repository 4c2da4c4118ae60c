/*
 * Gives the live tests a seeded zorserver and the helpers to commit, look into repositories and
 * log in. SetUpTestSuite starts the server over a scratch folder, and the first SetUp fills it
 * through seed; later tests of the suite find seeded set and reuse what is there. Changes a test
 * makes on the server are therefore seen by the tests after it. The static members are shared by
 * the suites of one run, so a new suite has to reset them along with its server.
 */
#include "LiveFixture.h"

#include <git2.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "mfc/Controls.h"
#include "mfc/CommonControls.h"
#include "zor/pathspec.h"
#include "zor/shell.h"

namespace fs = std::filesystem;

const wchar_t kProgress[] = L"ZOR Explorer: Progress";

std::string readText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Stages and commits every change of the working copy, as the plug-in's
// commit would; false when the server refuses it.
bool commitAll(const std::wstring& copy, const wchar_t* message) {
  gRepository* repository = gShellOpen(copy.c_str());
  gPathSpec* spec = gPathSpecNewMulti(0, nullptr, 0);
  // The && chain stops at the first failure, so nothing is committed from a copy that did not open
  // or stage.
  bool committed = repository && gShellAdd(repository, spec) && gShellCommit(repository, spec, L"rerir", message);
  gPathSpecFree(spec);
  gShellFree(repository);
  return committed;
}

GitLook look(const std::string& folder, const char* reference) {
  GitLook seen;
  // libgit2 counts its initialisations, so this call is paired with the shutdown below, whether or
  // not the repository opens. Fields that cannot be read stay empty.
  git_libgit2_init();
  git_repository* repository = nullptr;
  if (git_repository_open(&repository, folder.c_str()) == 0) {
    git_object* object = nullptr;
    if (git_revparse_single(&object, repository, reference) == 0)
      seen.commit = git_oid_tostr_s(git_object_id(object));
    git_object_free(object);
    git_reference* head = nullptr;
    // The short name points into the reference, so it is copied before the reference is freed.
    if (git_repository_head(&head, repository) == 0)
      seen.head = git_reference_shorthand(head);
    git_reference_free(head);
  }
  git_repository_free(repository);
  git_libgit2_shutdown();
  return seen;
}

// The tag is lightweight, so look on refs/tags/v1 yields the commit itself, not a tag object. The
// final 0 refuses to overwrite an existing tag.
bool tagMaster(const std::string& bare, const char* name) {
  git_libgit2_init();
  git_repository* repository = nullptr;
  git_object* target = nullptr;
  git_oid id;
  bool tagged = git_repository_open_bare(&repository, bare.c_str()) == 0 &&
                git_revparse_single(&target, repository, "refs/heads/master") == 0 &&
                git_tag_create_lightweight(&id, repository, name, target, 0) == 0;
  git_object_free(target);
  git_repository_free(repository);
  git_libgit2_shutdown();
  return tagged;
}

std::vector<std::wstring> listRows(CDialog& dialog, int id) {
  std::vector<std::wstring> rows;
  // A missing or different control gives no rows instead of a crash.
  auto* list = dynamic_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(dialog.m_hWnd, id)));
  for (int row = 0; list && row < list->GetItemCount(); ++row)
    rows.push_back(list->GetItemText(row, 0) + L"|" + list->GetItemText(row, 1) + L"|" + list->GetItemText(row, 2));
  return rows;
}

fs::path LiveProjects::suite;
LiveServer* LiveProjects::server = nullptr;
bool LiveProjects::seeded = false;
std::string LiveProjects::milestone;
void LiveProjects::SetUpTestSuite() {
  // The process id keeps test programs running at the same time apart; the removal clears what an
  // earlier process with the same id left.
  suite = fs::temp_directory_path() / ("zorcollab-live-" + std::to_string(getpid()));
  fs::remove_all(suite);
  seeded = false;
  server = new LiveServer((suite / "server").string());
}

void LiveProjects::TearDownTestSuite() {
  // The destructor waits for the server to exit, so its folder is deleted after it has stopped
  // using it.
  delete server;
  server = nullptr;
  fs::remove_all(suite);
}

void LiveProjects::SetUp() {
  CollabFixture::SetUp();
  ASSERT_TRUE(server->started());
  if (!seeded) {
    seeded = seed();
    ASSERT_TRUE(seeded);
  }
  // Presses control 2 on the progress dialog, so that no test has to drive it.
  qvmfc::setDialogDriver(kProgress, [](CDialog& shown) { qvmfc::clickControl(shown, L"2"); });
}

// rerir/plans holds site.dwx, "first" at the milestone v1 and "second" on
// master; rerir/roads holds road.dwx. bob may do anything on both.
bool LiveProjects::seed() {
  const std::wstring url = server->url();
  if (!server->createRepository(L"rerir", L"plans") || !server->createRepository(L"rerir", L"roads") ||
      !server->createUser(L"bob", L"bobpass") || !server->grant(L"rerir", L"plans", L"bob") ||
      !server->grant(L"rerir", L"roads", L"bob"))
    return false;
  gLoginInfoSet(L"rerir", nullptr, loginCode(L"rerir").c_str());
  const std::wstring plans = widen((suite / "seed" / "plans").string()) + L"/";
  const std::wstring roads = widen((suite / "seed" / "roads").string()) + L"/";
  bool made = gCommandBuild(plans.c_str(), (url + L"/repos/rerir/plans").c_str(), nullptr, nullptr, nullptr) &&
              gCommandBuild(roads.c_str(), (url + L"/repos/rerir/roads").c_str(), nullptr, nullptr, nullptr);
  if (made) {
    std::ofstream(suite / "seed" / "plans" / "site.dwx") << "first";
    std::ofstream(suite / "seed" / "roads" / "road.dwx") << "road";
    // The tag has to come between the two commits: v1 stays at "first" while master moves on to
    // "second".
    made = commitAll(plans, L"first") && commitAll(roads, L"road") &&
           tagMaster(server->repositoryFolder("rerir", "plans"), "v1");
    milestone = look(server->repositoryFolder("rerir", "plans"), "refs/tags/v1").commit;
    std::ofstream(suite / "seed" / "plans" / "site.dwx") << "second";
    made = made && commitAll(plans, L"second");
  }
  gCommandDisconnect(plans.c_str());
  gCommandDisconnect(roads.c_str());
  // Drops the owner's login so that it does not carry over into the tests.
  gLoginInfoClear();
  return made;
}

CProject* LiveProjects::checkout(CProjectMgr& manager, const wchar_t* name, const wchar_t* user,
                                 const wchar_t* password) {
  // checkoutProject is given no account, so the login is saved first. The empty branch and null
  // revision bring the tip of master.
  gCookieWriteRaw(server->url().c_str(), L"server", user, password);
  return manager.checkoutProject(repoUrl(name), L"", nullptr);
}

bool LiveProjects::saved(const std::wstring& key, std::wstring* account, std::wstring* code) {
  wchar_t user[G_LOGIN_TEXT_MAX] = L"", secret[G_LOGIN_TEXT_MAX] = L"";
  bool found = gCookieRead(server->url().c_str(), key.c_str(), user, secret);
  if (account)
    *account = user;
  if (code)
    *code = secret;
  return found;
}

void LiveProjects::typeLogin(CDialog& shown, const std::wstring& host, const std::wstring& password) {
  const std::wstring url = server->url();
  qvmfc::typeText(shown, L"5302", host);
  qvmfc::typeText(shown, L"5000", url.substr(url.rfind(L':') + 1));
  qvmfc::typeText(shown, L"5303", L"bob");
  qvmfc::typeText(shown, L"5304", password);
}
