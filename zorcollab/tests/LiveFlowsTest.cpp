// The plug-in against a live zorserver on loopback: checkout through the
// project list, checkout and login dialogs driven as a user would, saved
// logins, password change, logout on switching projects, removal, moving
// the work root, and the conflicts of two working copies.
#include <git2.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "LiveFixture.h"
#include "core/ResourceScope.h"
#include "dialogs/Conflicts.h"
#include "mfc/DialogDriver.h"
#include "mfc/TaskDialog.h"
#include "projects/ClientSettings.h"
#include "projects/LoginDlg.h"
#include "projects/ProjectMgr.h"
#include "projects/ProjectsDlg.h"
#include "zor/admin.h"
#include "zor/command.h"
#include "zor/login.h"
#include "zor/oid.h"
#include "zor/pathspec.h"
#include "zor/shell.h"

namespace fs = std::filesystem;

namespace {

// A suite of its own, with its own server. Conflicting below derives from it but counts as another
// suite, so the commits it makes to site.dwx do not disturb the "second" expected here.
class LiveFlows : public LiveProjects {};

// Three modal dialogs nest here: the project list opens the checkout dialog, which opens the login
// dialog. The drivers have to be registered before DoModal, since it does not return until the
// list is closed.
TEST_F(LiveFlows, TheProjectListChecksOutThroughTheCheckoutAndLoginDialogsOnce) {
  CProjectMgr manager;
  ASSERT_EQ(manager.count(), 0);
  int logins = 0;
  std::wstring account;
  std::vector<std::wstring> rows;
  qvmfc::setDialogDriver(CLoginDlg::kTemplateId, [&](CDialog& shown) {
    ++logins;
    typeLogin(shown, L"127.0.0.1", L"bobpass");
    qvmfc::clickControl(shown, L"1");
  });
  qvmfc::setDialogDriver(CAddProjectDlg::kTemplateId, [&](CDialog& shown) {
    // Control 5339 leads to the login dialog and is pressed only while the tree is empty. On the
    // second pass the saved login has filled the tree already, which is why logins stays at 1.
    if (::SendMessageW(::GetDlgItem(shown.m_hWnd, CAddProjectDlg::kTree), TVM_GETCOUNT, 0, 0) == 0)
      qvmfc::clickControl(shown, L"5339");
    EXPECT_TRUE(qvmfc::selectTreePath(shown, L"5301", server->url() + L"/rerir/plans"));
    account = shown.GetDlgItemText(CAddProjectDlg::kAccountText);
    qvmfc::clickControl(shown, L"5337");
  });
  qvmfc::setDialogDriver(CProjectsDlg::kTemplateId, [&](CDialog& shown) {
    qvmfc::clickControl(shown, L"5341");
    // The click on 5341 returns after the nested checkout dialog has closed, so the rows read here
    // include the new project.
    rows = listRows(shown, CProjectsDlg::kList);
    qvmfc::clickControl(shown, L"5348");
  });
  CProjectsDlg(&manager).DoModal();
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(account, L"bob");
  EXPECT_EQ(rows, std::vector<std::wstring>{L"rerir|plans|bob"});
  ASSERT_EQ(manager.count(), 1);
  EXPECT_EQ(manager.current(), manager.project(0));
  EXPECT_EQ(manager.project(0)->workDir(), widen(projectFolder("plans").string()) + L"/");
  // No milestone was chosen, so the working copy holds the tip of master.
  EXPECT_EQ(readText(projectFolder("plans") / "site.dwx"), "second");
  std::wstring code;
  EXPECT_TRUE(saved(L"rerir/plans", &account, &code)) << "the project keeps the server's login";
  EXPECT_EQ(account, L"bob");
  // What is saved is the password's code, not the password itself.
  EXPECT_EQ(code, loginCode(L"bobpass"));
  EXPECT_EQ(zorcollab::readHostList(), std::vector<std::wstring>{server->url()});
  EXPECT_EQ(zorcollab::getClientString(L"LastServer"), server->url());

  // Again: the saved login lists the repositories, and the project is
  // already there.
  CProjectsDlg(&manager).DoModal();
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(manager.count(), 1);
  // The one box comes from the second pass; the first pass showed none, or the list would be
  // longer.
  EXPECT_EQ(messageBoxes, std::vector<std::wstring>{L"本地已有此项目，无需再次检出。"});
}

TEST_F(LiveFlows, AMilestoneIsCheckedOutAsItsTagBranchAtItsRevision) {
  // A known host and a saved login let the checkout dialog fill its tree without asking, so this
  // test needs no login driver.
  zorcollab::pushHost(server->url());
  gCookieWriteRaw(server->url().c_str(), L"server", L"bob", L"bobpass");
  std::vector<std::wstring> tags;
  bool tagChecked = false;
  qvmfc::setDialogDriver(CAddProjectDlg::kTemplateId, [&](CDialog& shown) {
    // Read before the driver touches the choice, so it shows what the dialog opened with:
    // unchecked the first time, checked when the dialog is opened again at the end.
    tagChecked = shown.IsDlgButtonChecked(CAddProjectDlg::kTagRadio) == BST_CHECKED;
    ASSERT_TRUE(qvmfc::selectTreePath(shown, L"5301", server->url() + L"/rerir/plans"));
    qvmfc::clickControl(shown, L"2180");
    auto* combo = dynamic_cast<CComboBox*>(CWnd::FromHandle(::GetDlgItem(shown.m_hWnd, CAddProjectDlg::kTagCombo)));
    for (int i = 0; combo && i < combo->GetCount(); ++i) {
      std::wstring text;
      combo->GetLBText(i, text);
      tags.push_back(text);
    }
    qvmfc::clickControl(shown, L"5337");
  });
  CAddProjectDlg dialog;
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_FALSE(tagChecked);
  // Has to be checked before the second dialog, whose run of the same driver appends to tags
  // again.
  EXPECT_EQ(tags, std::vector<std::wstring>{L"v1"});
  EXPECT_EQ(dialog.branch, L"tag_v1");
  // The revision handed to the manager is the commit that seed read from the tag, not the newer
  // tip of master.
  EXPECT_EQ(narrow(gOidToStr(&dialog.revision)), milestone);

  CProjectMgr manager;
  ASSERT_NE(manager.checkoutProject(dialog.serverUrl + L"/repos/" + dialog.owner + L"/" + dialog.repo, dialog.branch,
                                    &dialog.revision),
            nullptr);
  EXPECT_EQ(readText(projectFolder("plans") / "site.dwx"), "first");
  // HEAD names a branch called after the tag, so the copy is not left on a detached head.
  EXPECT_EQ(look(projectFolder("plans").string(), "HEAD").head, "tag_v1");

  CAddProjectDlg again;
  again.DoModal();
  EXPECT_TRUE(tagChecked) << "the milestone choice is remembered";
}

TEST_F(LiveFlows, TheLoginDialogKeepsATypedSchemeRefusesWhatFailsAndOffersTheSavedLogin) {
  // The server's port changes from run to run, so the expected addresses are built from its url.
  const std::wstring url = server->url(), port = url.substr(url.rfind(L':') + 1);
  const struct {
    const wchar_t* host;
    std::wstring composed;
    bool supported;
  } cases[] = {
      {L"127.0.0.1", url, true},
      {L"http://127.0.0.1", url, true},
      {L"HTTP://127.0.0.1", L"HTTP://127.0.0.1:" + port, true},
      {L"https://127.0.0.1", L"https://127.0.0.1:" + port, false},
      {L"", L"", true},
  };
  for (const auto& c : cases) {
    std::wstring composed;
    bool supported = true;
    qvmfc::setDialogDriver(CLoginDlg::kTemplateId, [&](CDialog& shown) {
      typeLogin(shown, c.host, L"bobpass");
      // Called while the dialog is still shown, because the address is composed from its fields.
      composed = static_cast<CLoginDlg&>(shown).composeServerUrl(supported);
      qvmfc::clickControl(shown, L"1");
      // A refused login leaves the dialog open; without this second click DoModal would not
      // return.
      if (!shown.IsEnded())
        qvmfc::clickControl(shown, L"2");
    });
    messageBoxes.clear();
    CLoginDlg dialog(nullptr);
    const INT_PTR result = dialog.DoModal();
    EXPECT_EQ(composed, c.composed) << narrow(c.host);
    EXPECT_EQ(supported, c.supported) << narrow(c.host);
    EXPECT_EQ(result, c.supported && !c.composed.empty() ? IDOK : IDCANCEL) << narrow(c.host);
    // The message is checked for https only; the empty host is held just to the result IDCANCEL.
    if (!c.supported) {
      EXPECT_EQ(messageBoxes, std::vector<std::wstring>{L"登录失败，请确认服务器地址以及用户名密码输入正确。"});
    }
  }

  qvmfc::setDialogDriver(CLoginDlg::kTemplateId, [&](CDialog& shown) {
    // Runs after the good logins above, so the saved code checked below also shows that a failed
    // attempt does not overwrite it.
    typeLogin(shown, L"127.0.0.1", L"wrong");
    qvmfc::clickControl(shown, L"1");
    if (!shown.IsEnded())
      qvmfc::clickControl(shown, L"2");
  });
  messageBoxes.clear();
  EXPECT_EQ(CLoginDlg(nullptr).DoModal(), IDCANCEL);
  EXPECT_EQ(messageBoxes.size(), 1u) << "a wrong password is 3004";
  std::wstring account, code;
  ASSERT_TRUE(saved(L"server", &account, &code)) << "the good login was saved";
  EXPECT_EQ(code, loginCode(L"bobpass"));

  // The saved login comes back with the placeholder, which stands for the
  // saved code; a changed account empties the password.
  std::wstring shownAccount, shownPassword, afterEdit;
  qvmfc::setDialogDriver(CLoginDlg::kTemplateId, [&](CDialog& shown) {
    // The fields are read before the click, while they still hold what the dialog filled in.
    // Nothing is typed, so the login that follows rests on the placeholder alone.
    shownAccount = shown.GetDlgItemText(CLoginDlg::kAccountEdit);
    shownPassword = shown.GetDlgItemText(CLoginDlg::kPasswordEdit);
    qvmfc::clickControl(shown, L"1");
  });
  EXPECT_EQ(CLoginDlg(url.c_str()).DoModal(), IDOK);
  EXPECT_EQ(shownAccount, L"bob");
  EXPECT_EQ(shownPassword, kSavedPasswordPlaceholder);
  ASSERT_TRUE(saved(L"server", &account, &code));
  EXPECT_EQ(code, loginCode(L"bobpass")) << "the placeholder is never saved as a password";
  qvmfc::setDialogDriver(CLoginDlg::kTemplateId, [&](CDialog& shown) {
    // "bobby" differs from the saved account, and that edit alone has to clear the password field.
    // The dialog is then cancelled, so nothing is logged in under that name.
    qvmfc::typeText(shown, L"5303", L"bobby");
    afterEdit = shown.GetDlgItemText(CLoginDlg::kPasswordEdit);
    qvmfc::clickControl(shown, L"2");
  });
  CLoginDlg(url.c_str()).DoModal();
  EXPECT_EQ(afterEdit, L"");
}

TEST_F(LiveFlows, ThePasswordChangeChecksTheFieldsThenTheCurrentPassword) {
  // carol exists for this test alone: the server is shared by the suite, and changing bob's
  // password would break the logins of the other tests.
  ASSERT_TRUE(server->createUser(L"carol", L"carol1"));
  ASSERT_TRUE(server->grant(L"rerir", L"plans", L"carol"));
  CProjectMgr manager;
  CProject* project = checkout(manager, L"plans", L"carol", L"carol1");
  ASSERT_NE(project, nullptr);
  std::vector<std::wstring> balloons;
  qvmfc::setBalloonDriver([&](const qvmfc::Balloon& balloon) { balloons.push_back(balloon.title + L"|" + balloon.text); });
  // Holds the total of message boxes after each round, which ties a box to the round that raised
  // it.
  std::vector<size_t> boxesAfter;
  qvmfc::setDialogDriver(CPwdModifyDlg::kTemplateId, [&](CDialog& shown) {
    const struct {
      const wchar_t *current, *fresh, *confirmation;
    } rounds[] = {{L"carol1", L"carol2", L"carol3"},
                  {L"carol1", L"car/ol", L"car/ol"},
                  {L"wrong", L"carol2", L"carol2"},
                  {L"carol1", L"carol2", L"carol2"}};
    for (const auto& round : rounds) {
      qvmfc::typeText(shown, L"5305", round.current);
      qvmfc::typeText(shown, L"5306", round.fresh);
      qvmfc::typeText(shown, L"5307", round.confirmation);
      qvmfc::clickControl(shown, L"1");
      boxesAfter.push_back(messageBoxes.size());
    }
  });
  EXPECT_TRUE(manager.changePassword(project));
  EXPECT_EQ(messageBoxes, (std::vector<std::wstring>{L"两次输入密码不相同，请重新输入!", L"当前密码不正确，请检查输入!",
                                                     L"密码修改成功."}));
  // Round two adds no box because a forbidden character is reported by a balloon, so the count
  // goes 1, 1, 2, 3.
  EXPECT_EQ(boxesAfter, (std::vector<size_t>{1, 1, 2, 3}));
  EXPECT_EQ(balloons, std::vector<std::wstring>{std::wstring(L"无效字符|") + CPwdModifyDlg::kForbidden});
  // Asks the server itself, so the change is known to have reached it and not just the saved
  // login.
  EXPECT_EQ(gAdminCheckUser(server->url().c_str(), L"carol", L"carol2", false, false), 100);
  std::wstring account, code;
  ASSERT_TRUE(saved(L"rerir/plans", &account, &code));
  EXPECT_EQ(code, loginCode(L"carol2"));
  // Besides the saved login, the one held by the process has to change, or later commands would
  // still send the old code.
  wchar_t user[G_LOGIN_TEXT_MAX] = L"", secret[G_LOGIN_TEXT_MAX] = L"";
  ASSERT_TRUE(gLoginInfoGet(user, nullptr, secret));
  EXPECT_EQ(std::wstring(secret), loginCode(L"carol2")) << "the process logs in anew";
}

TEST_F(LiveFlows, WithoutKeepingLoginsAProjectLeftIsLoggedOutAndTheProjectLoginAsksAgain) {
  CProjectMgr manager;
  CProject* plans = checkout(manager, L"plans");
  CProject* roads = checkout(manager, L"roads");
  ASSERT_TRUE(plans && roads);
  // The project checked out last is the current one, so setCurrent(plans) below is what leaves
  // roads.
  ASSERT_EQ(manager.current(), roads);
  setClientDWord(L"SaveLoginInfo", 0);
  manager.setCurrent(plans);
  // With SaveLoginInfo at 0, leaving roads removes its login, while the project switched to keeps
  // its own.
  EXPECT_FALSE(saved(L"rerir/roads"));
  EXPECT_TRUE(saved(L"rerir/plans"));
  setClientDWord(L"SaveLoginInfo", 1);
  manager.setCurrent(roads);
  // The same switch in the other direction, with SaveLoginInfo back at 1, leaves the login of
  // plans in place.
  EXPECT_TRUE(saved(L"rerir/plans")) << "kept when logins are kept";

  // Relies on the login of roads having been removed above; the false forbids the dialog, so
  // nothing is left to log in with.
  EXPECT_FALSE(manager.login(roads, false)) << "no saved login and no dialog";
  std::wstring serverText, account, password;
  qvmfc::setDialogDriver(CProjectLoginDlg::kTemplateId, [&](CDialog& shown) {
    serverText = shown.GetDlgItemText(CProjectLoginDlg::kServerText);
    account = shown.GetDlgItemText(CProjectLoginDlg::kAccountEdit);
    password = shown.GetDlgItemText(CProjectLoginDlg::kPasswordEdit);
    // Toggles the choice to keep logins: it stood at 1, so confirming the dialog stores 0.
    qvmfc::clickControl(shown, L"2338");
    qvmfc::clickControl(shown, L"1");
  });
  EXPECT_TRUE(manager.login(roads, true));
  EXPECT_EQ(serverText, server->url());
  EXPECT_EQ(account, L"bob");
  EXPECT_EQ(password, kSavedPasswordPlaceholder);
  EXPECT_EQ(zorcollab::getClientDWord(L"SaveLoginInfo", 1), 0);
  // The choice not to keep logins takes effect when a project is left; the login of the current
  // one is still saved.
  EXPECT_TRUE(saved(L"rerir/roads"));
  wchar_t user[G_LOGIN_TEXT_MAX] = L"", code[G_LOGIN_TEXT_MAX] = L"";
  ASSERT_TRUE(gLoginInfoGet(user, nullptr, code));
  EXPECT_EQ(std::wstring(user), L"bob");
}

TEST_F(LiveFlows, ARemovedProjectGoesToTheTrashAndAnotherBecomesCurrent) {
  CProjectMgr manager;
  // plans is checked out first and roads second, so roads is current when it is removed and the
  // manager has to fall back to plans.
  CProject* plans = checkout(manager, L"plans");
  ASSERT_NE(checkout(manager, L"roads"), nullptr);
  qvmfc::setDialogDriver(CProjectsDlg::kTemplateId, [&](CDialog& shown) {
    const std::vector<std::wstring> rows = listRows(shown, CProjectsDlg::kList);
    // The first answer refuses and the second agrees. The rows were read once before the loop, and
    // the row number still holds in the second round because a refusal removes nothing.
    for (int answer : {IDNO, IDYES}) {
      const int row = static_cast<int>(std::find(rows.begin(), rows.end(), L"rerir|roads|bob") - rows.begin());
      answerMessageBoxes({answer});
      qvmfc::clickListItem(shown, L"5299", row);
      qvmfc::clickControl(shown, L"5343");
    }
    qvmfc::clickControl(shown, L"5348");
  });
  CProjectsDlg(&manager).DoModal();
  // Two equal questions, one for each click on 5343.
  EXPECT_EQ(messageBoxes, std::vector<std::wstring>(2, L"确定从工作目录删除项目 : roads ?"));
  ASSERT_EQ(manager.count(), 1);
  EXPECT_EQ(manager.current(), plans);
  EXPECT_FALSE(fs::exists(projectFolder("roads")));
  // The folder is moved whole, not deleted: its file can still be read in the trash, next to the
  // record that desktop trash folders keep for an item.
  EXPECT_EQ(readText(home / "data" / "Trash" / "files" / "roads" / "road.dwx"), "road");
  EXPECT_TRUE(fs::exists(home / "data" / "Trash" / "info" / "roads.trashinfo"));
}

TEST_F(LiveFlows, AWorkRootMissingNestedOrTheSameChangesNothing) {
  CProjectMgr manager;
  ASSERT_NE(checkout(manager, L"plans"), nullptr);
  // Gives the nested case an existing folder, so that it is refused for being nested and not for
  // being missing.
  fs::create_directories(home / "work" / "inner");
  const struct {
    fs::path folder;
    // The value changeWorkRoot returns. It is true for the folder already in use although nothing
    // moves, and false without a message for a missing one.
    bool changes;
    size_t boxes;
  } cases[] = {
      {home / "missing", false, 0},
      {home / "work", true, 0},
      {home / "work" / "inner", false, 1},
      {home, false, 1},
      {home / "work" / "127.0.0.1" / "rerir" / "plans", false, 1},
  };
  qvmfc::setDialogDriver(CProjectsDlg::kTemplateId, [&](CDialog& shown) {
    for (const auto& c : cases) {
      // The count is taken per case, so boxes of earlier cases have to go first.
      messageBoxes.clear();
      EXPECT_EQ(static_cast<CProjectsDlg&>(shown).changeWorkRoot(widen(c.folder.string())), c.changes)
          << c.folder;
      EXPECT_EQ(messageBoxes.size(), c.boxes) << c.folder;
      if (c.boxes) {
        EXPECT_EQ(messageBoxes[0], L"新的工作目录不能与原工作目录相互包含。");
      }
    }
    qvmfc::clickControl(shown, L"5348");
  });
  CProjectsDlg(&manager).DoModal();
  // After the five attempts the manager, the stored setting and the files on disk still agree on
  // the old root.
  EXPECT_EQ(manager.workRootPath(), workRoot());
  EXPECT_EQ(zorcollab::getClientString(L"WorkPath"), workRoot());
  EXPECT_EQ(manager.count(), 1);
  EXPECT_TRUE(fs::exists(projectFolder("plans") / "site.dwx"));
}

TEST_F(LiveFlows, MovingTheWorkRootTakesTheProjectsAndRemovesOnlyWhatThePluginPutThere) {
  CProjectMgr manager;
  ASSERT_NE(checkout(manager, L"plans"), nullptr);
  std::ofstream(home / "work" / "notes.txt") << "mine";
  fs::create_directories(home / "moved");
  // The folder "busy" is not empty, so moving projects into it needs the user's consent; "moved"
  // is empty and needs none.
  fs::create_directories(home / "busy");
  std::ofstream(home / "busy" / "old.txt") << "old";
  std::vector<int> methods;
  qvmfc::setDialogDriver(CMethodDlg::kTemplateId, [&](CDialog& shown) {
    // Takes one answer from the queue for each showing of the dialog, so methods must not be empty
    // by then. A negative entry cancels; 0 presses 5308, which moves the projects, and 1 presses
    // 5309, which leaves them behind.
    const int method = methods.front();
    methods.erase(methods.begin());
    if (method < 0) {
      qvmfc::clickControl(shown, L"2");
      return;
    }
    qvmfc::clickControl(shown, std::to_wstring(5308 + method));
    qvmfc::clickControl(shown, L"1");
  });
  std::vector<bool> results;
  std::string movedContent;
  qvmfc::setDialogDriver(CProjectsDlg::kTemplateId, [&](CDialog& shown) {
    auto& dialog = static_cast<CProjectsDlg&>(shown);
    methods = {-1, 0, 0, 0};
    results.push_back(dialog.changeWorkRoot(widen((home / "moved").string())));  // cancelled
    // Refuses to have "busy" emptied, so that call returns false and old.txt survives.
    answerMessageBoxes({IDNO});
    results.push_back(dialog.changeWorkRoot(widen((home / "busy").string())));  // not emptied
    results.push_back(dialog.changeWorkRoot(widen((home / "moved").string())));
    // Has to be read here: the next change of root removes the projects under "moved".
    movedContent = readText(home / "moved" / "127.0.0.1" / "rerir" / "plans" / "site.dwx");
    // Replaces whatever is left of the queue, so the last change does not move the projects.
    methods = {1};
    results.push_back(dialog.changeWorkRoot(widen((home / "busy").string())));
    qvmfc::clickControl(shown, L"5348");
  });
  CProjectsDlg(&manager).DoModal();
  EXPECT_EQ(results, (std::vector<bool>{false, false, true, true}));
  // One box for two attempts on "busy": when the projects are not moved, the target is not emptied
  // and no question is asked.
  EXPECT_EQ(messageBoxes, std::vector<std::wstring>{L"新的工作目录非空，迁移当前项目会清理掉目标目录的所有内容，是否确认?"});
  // Moved: the project went with the root; the old root keeps the user's
  // file and loses the project and the sample's marker.
  EXPECT_EQ(movedContent, "second");
  EXPECT_FALSE(fs::exists(home / "work" / "127.0.0.1"));
  EXPECT_FALSE(fs::exists(home / "work" / "sample.conf"));
  EXPECT_EQ(readText(home / "work" / "notes.txt"), "mine");
  // Not moved: the projects under the root left are removed all the same.
  EXPECT_FALSE(fs::exists(home / "moved" / "127.0.0.1"));
  EXPECT_EQ(readText(home / "busy" / "old.txt"), "old");
  EXPECT_EQ(zorcollab::getClientString(L"WorkPath"), widen((home / "busy").string()));
  // No project came along to the last root, so none is left to be current.
  EXPECT_EQ(manager.current(), nullptr);
}

// Two working copies of rerir/plans change site.dwx; the second one's
// commit is refused and its update leaves a conflict.
class Conflicting : public LiveFlows {
protected:
  // The name has to be new for each call: it names both folders, and as part of the content it
  // makes sure there is a change to commit on a master that earlier calls have moved.
  std::wstring conflictedCopy(const std::string& name) {
    gLoginInfoSet(L"bob", nullptr, loginCode(L"bobpass").c_str());
    const std::wstring ours = widen((home / (name + "-ours")).string()) + L"/";
    const std::wstring theirs = widen((home / (name + "-theirs")).string()) + L"/";
    EXPECT_TRUE(gCommandBuild(ours.c_str(), repoUrl(L"plans").c_str(), nullptr, nullptr, nullptr));
    // Both copies are built before the first commit, so "theirs" starts from a revision that is
    // out of date once "ours" is in. That is why its commit is refused.
    EXPECT_TRUE(gCommandBuild(theirs.c_str(), repoUrl(L"plans").c_str(), nullptr, nullptr, nullptr));
    std::ofstream(home / (name + "-ours") / "site.dwx") << "server " << name;
    EXPECT_TRUE(commitAll(ours, L"ours"));
    gCommandDisconnect(ours.c_str());
    std::ofstream(home / (name + "-theirs") / "site.dwx") << "local " << name;
    EXPECT_FALSE(commitAll(theirs, L"theirs"));
    EXPECT_TRUE(gCommandReload(theirs.c_str(), nullptr, 0));
    // This copy stays connected; the caller disconnects it.
    return theirs;
  }
  static int statusOf(const std::wstring& copy) {
    // -1 means that site.dwx was not listed. It differs from the conflict status 10, so it also
    // passes the check for a resolved file.
    int found = -1;
    gCommandList(
        copy.c_str(), nullptr,
        [](int32_t status, const wchar_t*, const wchar_t* path, void* user) {
          if (std::wstring(path) == L"site.dwx")
            *static_cast<int*>(user) = status;
          return true;
        },
        &found);
    return found;
  }
};

// Resolves a fresh conflict for each row of the table: 100 takes the server's content, 101 keeps
// the local one, 103 and Escape leave the conflict, and 102 opens the list, where the driver picks
// the local state.
TEST_F(Conflicting, EachAnswerOfTheConflictQuestionResolvesItsWay) {
  const struct {
    const char* answer;
    bool resolved;
    const char* content;  // null: the copy stays in conflict
  } cases[] = {
      {"100", true, "server"},
      {"101", true, "local"},
      {"103", false, nullptr},
      {"102", true, "local"},
      {"", false, nullptr},     // nobody answered
  };
  // In the list: the selected row's action cell opens the choice, and the
  // local state is chosen.
  std::vector<std::wstring> actions;
  qvmfc::setDialogDriver(CConflictResolveDlg::kTemplateId, [&](CDialog& shown) {
    CConflictList& list = static_cast<CConflictResolveDlg&>(shown).list;
    actions.push_back(list.GetItemText(0, CConflictList::kActionColumn));
    qvmfc::clickListItem(shown, L"2002", 0);
    qvmfc::clickListItem(shown, L"2002", 0, CConflictList::kActionColumn);
    // CB_SETCURSEL does not notify the parent, so CBN_CLOSEUP is sent by hand to make the list
    // take over the choice.
    if (list.dropDownVisible()) {
      ::SendMessageW(list.dropDown->m_hWnd, CB_SETCURSEL, 1, 0);
      ::SendMessageW(list.m_hWnd, WM_COMMAND, MAKEWPARAM(CConflictList::kDropDownId, CBN_CLOSEUP),
                     reinterpret_cast<LPARAM>(list.dropDown->m_hWnd));
    }
    actions.push_back(list.GetItemText(0, CConflictList::kActionColumn));
    qvmfc::clickControl(shown, L"1");
  });
  for (const auto& c : cases) {
    const std::string name = std::string("case") + (*c.answer ? c.answer : "none");
    const std::wstring copy = conflictedCopy(name);
    // 10 is the status of a file in conflict; without it the answers below would prove nothing.
    ASSERT_EQ(statusOf(copy), 10);
    qvmfc::setDialogDriver(L"CTaskDialog", [&](CDialog& shown) {
      // An empty answer cannot be clicked, so Escape closes the question instead.
      if (*c.answer)
        qvmfc::clickControl(shown, widen(c.answer));
      else
        qvmfc::pressKey(shown, VK_ESCAPE);
    });
    EXPECT_EQ(resolveConflicts(copy, L"*"), c.resolved) << c.answer;
    if (c.content) {
      EXPECT_NE(statusOf(copy), 10) << c.answer;
      // The name in the content tells this case's text from that of earlier ones: "server case100"
      // or "local case101".
      EXPECT_EQ(readText(home / (name + "-theirs") / "site.dwx"), std::string(c.content) + " " + name) << c.answer;
    } else {
      EXPECT_EQ(statusOf(copy), 10) << c.answer;
    }
    gCommandDisconnect(copy.c_str());
  }
  // The driver adds two entries each time the list is shown, the action before and after the
  // choice, so two in total means one showing.
  ASSERT_EQ(actions.size(), 2u) << "the list is shown for 102 only";
  EXPECT_NE(actions[0], actions[1]);
  messageBoxes.clear();
  const std::wstring clean = widen((home / "clean").string()) + L"/";
  ASSERT_TRUE(gCommandBuild(clean.c_str(), repoUrl(L"plans").c_str(), nullptr, nullptr, nullptr));
  // Having nothing to resolve counts as success, but the user is told so.
  EXPECT_TRUE(resolveConflicts(clean, L"*"));
  EXPECT_EQ(messageBoxes, std::vector<std::wstring>{L"此目录没有冲突需要解决."});
  gCommandDisconnect(clean.c_str());
}

}  // namespace
