// The projects page against a live server, driven as a user would: the
// project commands, roles and the member drop rule, directories with their
// rights, privilege settings and the default privilege.
#include <deque>

#include "AdminFixture.h"
#include "main/MainDialog.h"
#include "mfc/DialogDriver.h"
#include "pages/GroupTree.h"
#include "pages/NameInputDlg.h"
#include "pages/Privileges.h"
#include "pages/ProjectPage.h"
#include "zor/admin.h"
#include "zor/json.h"

namespace {

// The session is handed back when the login answers 100. On another answer, whatever the call left
// in the pointer goes to the logout and the caller gets null, so callers test for null. A returned
// session belongs to the caller.
gAdminSession* logIn(const std::wstring& url, const std::wstring& login, const std::wstring& password) {
  gAdminSession* session = nullptr;
  if (gAdminLoginRms(url.c_str(), login.c_str(), password.c_str(), false, true, &session) !=
      100) {
    gAdminLogoutRms(session);
    return nullptr;
  }
  return session;
}

// The texts keep the box's order, so a position in the vector is also the index that selects the
// entry. choose() depends on this.
std::vector<std::wstring> comboEntries(CComboBox& box) {
  std::vector<std::wstring> entries;
  for (int i = 0; i < box.GetCount(); ++i) {
    std::wstring text;
    box.GetLBText(i, text);
    entries.push_back(text);
  }
  return entries;
}

// Direct children in sibling order, with nothing from deeper levels. An item without children
// gives an empty vector, which the tests compare against after a removal.
std::vector<std::wstring> childTexts(CTreeCtrl& tree, HTREEITEM parent) {
  std::vector<std::wstring> texts;
  for (HTREEITEM child = tree.GetChildItem(parent); child; child = tree.GetNextSiblingItem(child))
    texts.push_back(tree.GetItemText(child));
  return texts;
}

// Selects the item as a click would, the page's idle work included.
void pick(CTreeCtrl& tree, HTREEITEM item) {
  tree.SelectItem(item);
  // The tests read what follows from a selection, such as the setting list, as soon as this
  // returns, so the waiting messages have to run first.
  qvmfc::pumpMessages();
}

// The comparison is exact in case and the first match wins, so "drafters" does not find
// "DRAFTERS". Null means that no direct child has the text.
HTREEITEM childNamed(CTreeCtrl& tree, HTREEITEM parent, const std::wstring& text) {
  for (HTREEITEM child = tree.GetChildItem(parent); child; child = tree.GetNextSiblingItem(child))
    if (tree.GetItemText(child) == text)
      return child;
  return nullptr;
}

// Works with two sessions: the fixture's own, which prepares and checks the server directly, and
// one per dialog, which the page uses. A check through the first therefore shows what the server
// holds and not what the page remembers. The accounts are made once for the suite, and the tests
// use different repository names so that they do not meet.
class Projects : public AdminFixture {
protected:
  // This hides the base class's function of the same name, so the base has to be called by hand,
  // and first, because the login below needs the server's address.
  static void SetUpTestSuite() {
    AdminFixture::SetUpTestSuite();
    gAdminSession* admin = logIn(server->url(), L"rerir", L"rerir");
    ASSERT_NE(admin, nullptr);
    // EXPECT and not ASSERT: a failure here must not return before the logout below.
    EXPECT_EQ(gAdminCreateUser(admin, L"pow", nullptr, L"secret3", nullptr, true, false), 100);
    EXPECT_EQ(gAdminCreateUser(admin, L"u1", nullptr, L"secret4", nullptr, false, false), 100);
    gAdminLogoutRms(admin);
  }

  void SetUp() override {
    AdminFixture::SetUp();
    admin = logIn(server->url(), L"rerir", L"rerir");
    ASSERT_NE(admin, nullptr);
    // One driver answers the name dialogs of a whole test, taking a name from the queue each time
    // one opens. When the page refuses a name and asks again, the dialog opens anew and gets the
    // next one, so a single click can use up several names.
    qvmfc::setDialogDriver(CNameInputDlg::kTemplateId, [this](CDialog& d) {
      // An ASSERT in this lambda leaves the lambda and not the test. The failure is recorded, the
      // dialog gets no input, and the test carries on.
      ASSERT_FALSE(names.empty()) << "an unexpected name input";
      prompts.push_back(textOf(d, CNameInputDlg::kPrompt));
      const std::wstring name = names.front();
      // Taken off before the dialog is answered, so that a dialog opened as a result of this
      // answer already sees the next name.
      names.pop_front();
      if (name.empty())
        return;  // cancelled
      // With nothing typed yet, the dialog must not offer OK.
      EXPECT_FALSE(enabled(d, IDOK));
      type(d, CNameInputDlg::kNameEdit, name);
      click(d, IDOK);
    });
  }
  void TearDown() override {
    gAdminLogoutRms(admin);
    AdminFixture::TearDown();
  }

  // Runs the main dialog of a login with the driver on its projects page.
  void onProjectsPage(const std::wstring& login, const std::wstring& password,
                      std::function<void(CZorMainDialog&, CZorPageProject&)> driver) {
    CZorMainDialog main(server->url(), login);
    // A session apart from the fixture's, logged in as the user under test, since what the page
    // lists depends on who is logged in.
    main.SetSession(logIn(server->url(), login, password));
    // Checked before the global pointer is set, so that an early return leaves no pointer to a
    // dialog that is gone.
    ASSERT_NE(main.Session(), nullptr);
    g_pCurrentMainDialog = &main;
    // The driver runs inside the dialog. An ASSERT that fails in it returns from the driver alone,
    // so the close message below is still sent and the dialog ends.
    runWith(main, [&](CDialog&) {
      driver(main, main.ProjectPage());
      main.SendMessage(WM_CLOSE);
    });
    // The dialog is local to this function, so the pointer would dangle after the return.
    g_pCurrentMainDialog = nullptr;
  }

  // Selects by position, because the helper takes an index: with the entries "pow/mine" and
  // "rerir/delta", choosing the latter selects index 1. The text is the full "owner/name" in its
  // exact case. A project missing from the box fails here, but the caller continues, since ASSERT
  // returns from this function only.
  void choose(CZorMainDialog& main, const std::wstring& project) {
    auto entries = comboEntries(main.ProjectPage().ProjectBox());
    auto at = std::find(entries.begin(), entries.end(), project);
    ASSERT_NE(at, entries.end()) << project.c_str();
    ASSERT_TRUE(qvmfc::selectItem(main, std::to_wstring(CZorPageProject::kProjectBox),
                                  static_cast<int>(at - entries.begin())));
  }

  // Asks the server anew at each call and compares owner and name exactly, so a rename that
  // changes just the case counts as another name. A list that cannot be fetched gives false.
  bool repositoryExists(const std::wstring& owner, const std::wstring& name) {
    gJson* list = nullptr;
    bool found = false;
    if (gAdminListRepo(admin, &list) && list)
      for (size_t i = 0; i < gJsonArraySize(list); ++i) {
        const gJson* entry = gJsonArrayAt(list, i);
        found = found || (std::wstring(gJsonPathGetString(entry, L"owner")) == owner &&
                          std::wstring(gJsonPathGetString(entry, L"repo")) == name);
      }
    gJsonFree(list);
    return found;
  }

  // Looks in repositories owned by "rerir". Members without a username are passed over, and a
  // failed query gives an empty vector just as a role without members does.
  std::vector<std::wstring> roleMembers(const std::wstring& repo, const std::wstring& role) {
    std::vector<std::wstring> logins;
    gJson* members = nullptr;
    if (gAdminRoleMembers(admin, L"rerir", repo.c_str(), role.c_str(), &members) == 100 && members)
      for (size_t i = 0; i < gJsonArraySize(members); ++i)
        if (const wchar_t* login = gJsonPathGetString(gJsonArrayAt(members, i), L"username"))
          logins.push_back(login);
    gJsonFree(members);
    return logins;
  }

  // Opened in SetUp and logged out in TearDown; the dialogs never use it.
  gAdminSession* admin = nullptr;
  // Answers for the name dialogs, first in, first out. An empty string cancels its dialog. Fill
  // this before the click that opens the dialog, because a dialog that finds it empty fails the
  // test.
  std::deque<std::wstring> names;
  // The prompt of each name dialog in the order they opened, those later cancelled included.
  std::vector<std::wstring> prompts;
};

// The text follows from the bits 0x10, 0x20 and 0x40. 112 is 64 + 32 + 16 and gives read, write
// and export; 80 is 64 + 16 and gives read and export. Without 0x10 the access is denied, even
// when 0x20 or 0x40 is set.
TEST(PrivilegeTexts, EachValueHasItsText) {
  struct Case {
    int value;
    const wchar_t* text;
  };
  // Low bits do not act alike everywhere: 0x7F reads as 112 and 0x51 as 80, yet 17, which is 16
  // with the lowest bit, is denied while 16 is read only.
  const Case cases[] = {
      {112, L"读写, 导出"}, {0x7F, L"读写, 导出"}, {80, L"只读, 导出"}, {0x50 | 1, L"只读, 导出"},
      {48, L"读写"},       {16, L"只读"},         {17, L"拒绝访问"},   {0, L"拒绝访问"},
      {0x20, L"拒绝访问"}, {0x40, L"拒绝访问"},   {1, L"拒绝访问"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PrivilegeText(c.value), c.text) << c.value;
}

TEST_F(Projects, CreateRenameDeleteAndFromTemplate) {
  onProjectsPage(L"rerir", L"rerir", [&](CZorMainDialog& main, CZorPageProject& page) {
    // A name taken in another case, then one with a space: each is asked again.
    ASSERT_TRUE(gAdminCreateRepo(admin, L"rerir", L"alpha"));
    // "alpha" was made past the page, through the other session, so the page has to reload before
    // it can know the name is taken.
    main.SendMessage(WM_COMMAND, CZorMainDialog::kRefresh);
    // One click uses all three: the first two are refused with a message each, and the third is
    // accepted.
    names = {L"ALPHA", L"a b", L"gamma"};
    click(main, CZorPageProject::kNewProject);
    EXPECT_EQ(messageBoxes, (std::vector<std::wstring>{L"项目名称已经被占用.",
                                                       L"名称包含无效字符: < > / \\ \" : ; ? * | , = ` @ & # $ ^ ~ %"}));
    EXPECT_TRUE(repositoryExists(L"rerir", L"gamma"));
    std::wstring owner, repo;
    // The new project has become the selected one. The rename below relies on this, as it chooses
    // nothing itself.
    ASSERT_TRUE(page.GetSelectedProject(owner, repo));
    EXPECT_EQ(repo, L"gamma");

    names = {L"delta"};
    click(main, CZorPageProject::kRenameProject);
    EXPECT_EQ(prompts.back(), L"指定项目 gamma 的新名称 : ");
    EXPECT_TRUE(repositoryExists(L"rerir", L"delta"));
    EXPECT_FALSE(repositoryExists(L"rerir", L"gamma"));

    // The template's directories come along.
    ASSERT_TRUE(gAdminRepoCreateDir(admin, L"rerir", L"delta", nullptr, L"plans"));
    // The project selected at this point, delta, serves as the template, and the queued name is
    // for the copy.
    names = {L"epsilon"};
    click(main, CZorPageProject::kFromTemplate);
    gJson* folders = nullptr;
    ASSERT_TRUE(gAdminRepoDirectories(admin, L"rerir", L"epsilon", nullptr, &folders));
    ASSERT_NE(folders, nullptr);
    // The one directory is "plans", made in delta just before the copy.
    EXPECT_EQ(gJsonArraySize(folders), 1u);
    gJsonFree(folders);

    // The answers are used in order: the first delete is declined and must change nothing, the
    // second is confirmed.
    answerMessageBoxes({IDNO, IDYES});
    // Chosen by name, so that the deletion does not depend on which project is selected after the
    // copy.
    choose(main, L"rerir/delta");
    click(main, CZorPageProject::kDeleteProject);
    EXPECT_TRUE(repositoryExists(L"rerir", L"delta"));
    click(main, CZorPageProject::kDeleteProject);
    EXPECT_FALSE(repositoryExists(L"rerir", L"delta"));
    // With the selected project gone, the selection falls back to the first entry.
    EXPECT_EQ(page.ProjectBox().GetCurSel(), 0);
  });
}

// The list for "pow" is compared as a whole, so a repository given to that user by another test
// would break this one.
TEST_F(Projects, PowerUsersSeeTheirOwnProjects) {
  ASSERT_TRUE(gAdminCreateRepo(admin, L"pow", L"mine"));
  ASSERT_TRUE(gAdminCreateRepo(admin, L"rerir", L"theirs"));
  onProjectsPage(L"pow", L"secret3", [&](CZorMainDialog&, CZorPageProject& page) {
    EXPECT_EQ(comboEntries(page.ProjectBox()), (std::vector<std::wstring>{L"pow/mine"}));
  });
  // The administrator sees both, and the last project chosen comes back.
  app->WriteProfileString(L"SessionInfo", L"Last Project", L"RERIR/theirs");
  // The page picks the remembered project when it opens, so the profile entry is written before
  // this. Its owner is in capitals there and still has to match "rerir/theirs".
  onProjectsPage(L"rerir", L"rerir", [&](CZorMainDialog&, CZorPageProject& page) {
    auto entries = comboEntries(page.ProjectBox());
    // Searched for and not compared as a whole, because the administrator also sees repositories
    // left by other tests.
    EXPECT_NE(std::find(entries.begin(), entries.end(), L"pow/mine"), entries.end());
    std::wstring owner, repo;
    ASSERT_TRUE(page.GetSelectedProject(owner, repo));
    EXPECT_EQ(repo, L"theirs");
  });
}

// The steps build on each other: the role made first is the target of the move, then of the failed
// move, and last of the department. Each change is checked in the tree and mostly on the server
// too.
TEST_F(Projects, RolesAndTheMemberDropRule) {
  ASSERT_TRUE(gAdminCreateRepo(admin, L"rerir", L"roles"));
  ASSERT_EQ(gAdminCreateRole(admin, L"rerir", L"roles", L"drafters"), 100);
  ASSERT_EQ(gAdminRoleAddUser(admin, L"rerir", L"roles", L"drafters", L"u1"), 100);
  onProjectsPage(L"rerir", L"rerir", [&](CZorMainDialog& main, CZorPageProject& page) {
    choose(main, L"rerir/roles");
    // The number is the toolbar's place on the page, and the button is looked up by its command.
    EXPECT_EQ(page.ToolBar(0).GetToolTipText(CZorPageProject::kAddUsers), L"添加人员到此角色");
    EXPECT_EQ(page.ToolBar(2).GetToolTipText(CZorPageProject::kClearSettings), L"清除当前目录的所有设置");
    CZorRoleTree& tree = page.RoleTree();
    HTREEITEM root = tree.GetRootItem();
    // The first name collides with "drafters" when case is ignored, so the dialog opens a second
    // time and takes "checkers".
    names = {L"DRAFTERS", L"checkers"};
    pick(tree, root);
    click(main, CZorPageProject::kNewRole);
    EXPECT_EQ(messageBoxes, (std::vector<std::wstring>{L"角色名称已经被占用."}));
    HTREEITEM checkers = childNamed(tree, root, L"checkers");
    ASSERT_NE(checkers, nullptr);
    // The new role is selected, and the rename below works on that selection.
    EXPECT_EQ(tree.GetSelectedItem(), checkers);

    // Renaming to its own name in another case is refused.
    messageBoxes.clear();
    // After the refusal the dialog comes back, and the empty name cancels it so that the command
    // can end.
    names = {L"Checkers", L""};
    click(main, CZorPageProject::kRenameRole);
    EXPECT_EQ(messageBoxes, (std::vector<std::wstring>{L"名称已经被占用."}));

    // A member moves to another role.
    HTREEITEM drafters = childNamed(tree, root, L"drafters");
    HTREEITEM member = childNamed(tree, drafters, L"u1");
    ASSERT_NE(member, nullptr);
    EXPECT_FALSE(tree.IsValidTarget(member, drafters));  // its own role
    // Members can be dragged, roles cannot.
    EXPECT_FALSE(tree.CanDragItem(drafters));
    ASSERT_TRUE(tree.Drop(member, checkers));
    EXPECT_EQ(roleMembers(L"roles", L"checkers"), (std::vector<std::wstring>{L"u1"}));
    EXPECT_TRUE(roleMembers(L"roles", L"drafters").empty());
    EXPECT_EQ(childTexts(tree, checkers), (std::vector<std::wstring>{L"u1"}));
    EXPECT_TRUE(childTexts(tree, drafters).empty());

    // When the other role refuses the member (gone on the server), it
    // stays in its own.
    ASSERT_EQ(gAdminDeleteRole(admin, L"rerir", L"roles", L"drafters"), 100);
    // The earlier handle was for the item below "drafters". The member is now shown below
    // "checkers", so its item is looked up again.
    member = childNamed(tree, checkers, L"u1");
    // True although the member stays where it was: the result does not tell whether the move
    // succeeded, so the server and the tree are checked after it.
    ASSERT_TRUE(tree.Drop(member, drafters));
    EXPECT_EQ(roleMembers(L"roles", L"checkers"), (std::vector<std::wstring>{L"u1"}));
    EXPECT_EQ(childTexts(tree, checkers), (std::vector<std::wstring>{L"u1"}));

    answerMessageBoxes({IDYES});
    pick(tree, childNamed(tree, checkers, L"u1"));
    click(main, CZorPageProject::kRemoveMember);
    EXPECT_TRUE(roleMembers(L"roles", L"checkers").empty());
    // The selection moves up to the role, which is where the department is added further down.
    EXPECT_EQ(tree.GetSelectedItem(), checkers);

    // A department chosen in the picker (departments only) joins the role.
    int32_t top = -1, design = -1;
    // The department has to exist before the picker opens, since the driver selects it by name
    // there.
    ASSERT_EQ(gAdminGetRootGroup(admin, &top), 100);
    ASSERT_EQ(gAdminCreateGroup(admin, L"design", top, &design), 100);
    ASSERT_EQ(gAdminGroupAddUser(admin, design, L"u1"), 100);
    qvmfc::setDialogDriver(CGroupTreeDlg::kTemplateId, [&](CDialog& d) {
      // The cast gives null for a missing control or one of another class, and the check below
      // stops the driver before it is used.
      auto* groups = dynamic_cast<CTreeCtrl*>(CWnd::FromHandle(::GetDlgItem(d.m_hWnd, CGroupTreeDlg::kTree)));
      ASSERT_NE(groups, nullptr);
      HTREEITEM rootDepartment = groups->GetRootItem();
      EXPECT_EQ(childTexts(*groups, rootDepartment), (std::vector<std::wstring>{L"design"}));  // no users
      groups->SelectItem(childNamed(*groups, rootDepartment, L"design"));
      click(d, IDOK);
    });
    click(main, CZorPageProject::kAddDepartment);
    EXPECT_EQ(childTexts(tree, checkers), (std::vector<std::wstring>{L"design"}));
    gJson* members = nullptr;
    ASSERT_EQ(gAdminRoleMembers(admin, L"rerir", L"roles", L"checkers", &members), 100);
    ASSERT_EQ(gJsonArraySize(members), 1u);
    // Tells a department from a user, which the text in the tree does not.
    EXPECT_TRUE(gJsonPathGetBool(gJsonArrayAt(members, 0), L"isgroup"));
    gJsonFree(members);
  });
}

TEST_F(Projects, DirectoriesKeepTheirRightsThroughARename) {
  ASSERT_TRUE(gAdminCreateRepo(admin, L"rerir", L"dirs"));
  ASSERT_EQ(gAdminCreateRole(admin, L"rerir", L"dirs", L"readers"), 100);
  ASSERT_TRUE(gAdminRepoCreateDir(admin, L"rerir", L"dirs", nullptr, L"a"));
  onProjectsPage(L"rerir", L"rerir", [&](CZorMainDialog& main, CZorPageProject& page) {
    choose(main, L"rerir/dirs");
    CZorPathTree& tree = page.PathTree();
    HTREEITEM root = tree.GetRootItem();
    EXPECT_EQ(childTexts(tree, root), (std::vector<std::wstring>{L"a"}));
    // Below a directory the path is joined; an existing name is refused.
    pick(tree, childNamed(tree, root, L"a"));
    // The new directory goes below the selected one, so "b" becomes "a/b".
    names = {L"b"};
    click(main, CZorPageProject::kNewDirectory);
    // "B" collides with "b" only as a child of "a", so "a" has to be still selected here. The
    // queue holds a single name: were the dialog to open again after the refusal, the driver would
    // fail on the empty queue. Refusing a directory thus ends the command, whereas a refused
    // project name is asked for again.
    names = {L"B"};
    click(main, CZorPageProject::kNewDirectory);
    EXPECT_EQ(messageBoxes, (std::vector<std::wstring>{L"指定目录已经存在，不能重复添加。"}));
    gJson* folders = nullptr;
    // With no parent given, the answer holds full paths from deeper levels too, which is why "a/b"
    // can be looked for as one entry.
    ASSERT_TRUE(gAdminRepoDirectories(admin, L"rerir", L"dirs", nullptr, &folders));
    std::vector<std::wstring> paths;
    for (size_t i = 0; folders && i < gJsonArraySize(folders); ++i)
      paths.push_back(gJsonGetString(gJsonArrayAt(folders, i)));
    gJsonFree(folders);
    EXPECT_NE(std::find(paths.begin(), paths.end(), L"a/b"), paths.end());

    // A setting of a/b moves with the rename to a/c.
    ASSERT_EQ(gAdminSetPrivilege(admin, L"rerir", L"dirs", L"a/b", L"readers", 16), 100);
    // Selected after the setting was made on the server, so that the list loads with it.
    pick(tree, childNamed(tree, childNamed(tree, root, L"a"), L"b"));
    EXPECT_EQ(tree.GetItemPath(), L"a/b");
    EXPECT_EQ(page.SettingList().GetItemCount(), 1);
    names = {L"c"};
    click(main, CZorPageProject::kRenameDirectory);
    EXPECT_EQ(tree.GetItemPath(), L"a/c");
    gJson* settings = nullptr;
    ASSERT_EQ(gAdminPrivilegeList(admin, L"rerir", L"dirs", L"a/c", &settings), 100);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(gJsonArraySize(settings), 1u);
    gJsonFree(settings);
    ASSERT_EQ(gAdminPrivilegeList(admin, L"rerir", L"dirs", L"a/b", &settings), 100);
    // No list and an empty list both count as having no settings.
    EXPECT_TRUE(!settings || gJsonArraySize(settings) == 0);
    gJsonFree(settings);

    answerMessageBoxes({IDYES});
    click(main, CZorPageProject::kDeleteDirectory);
    EXPECT_EQ(childTexts(tree, childNamed(tree, root, L"a")), std::vector<std::wstring>{});
  });
}

// Covers the setting list of the root directory. Rows are addressed by position: the administrator
// role's is row 0 and the added one is row 1.
TEST_F(Projects, PrivilegeSettingsAndTheDefault) {
  ASSERT_TRUE(gAdminCreateRepo(admin, L"rerir", L"rights"));
  ASSERT_EQ(gAdminCreateRole(admin, L"rerir", L"rights", L"readers"), 100);
  onProjectsPage(L"rerir", L"rerir", [&](CZorMainDialog& main, CZorPageProject& page) {
    choose(main, L"rerir/rights");
    CZorSettingList& list = page.SettingList();
    EXPECT_EQ(list.Path(), L"/");
    // A new repository's administrator role reads, writes and exports.
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetItemText(0, 0), L"administrator");
    EXPECT_EQ(list.GetItemText(0, 1), L"读写, 导出");
    // Added for "readers", then replaced in place after the question.
    int privilegeIndex = 0;
    // The index is captured by reference, so each opening of the dialog uses the value assigned
    // just before the click.
    qvmfc::setDialogDriver(CAddSettingDlg::kTemplateId, [&](CDialog& d) {
      EXPECT_EQ(textOf(d, CAddSettingDlg::kLabel), L"给目录 / 添加权限设置 :");
      auto* roles = dynamic_cast<CComboBox*>(CWnd::FromHandle(::GetDlgItem(d.m_hWnd, CAddSettingDlg::kRoleBox)));
      ASSERT_NE(roles, nullptr);
      // The role is found by its text, as its place in the box is not fixed here; -1 starts the
      // search at the first entry.
      ASSERT_TRUE(qvmfc::selectItem(d, std::to_wstring(CAddSettingDlg::kRoleBox),
                                    roles->FindStringExact(-1, L"readers")));
      ASSERT_TRUE(qvmfc::selectItem(d, std::to_wstring(CAddSettingDlg::kPrivilegeBox), privilegeIndex));
      click(d, IDOK);
    });
    privilegeIndex = 0;  // read only
    click(main, CZorPageProject::kAddSetting);
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(1, 1), L"只读");
    // A role without a setting is added with no question asked.
    EXPECT_TRUE(messageBoxes.empty());
    answerMessageBoxes({IDYES});
    privilegeIndex = 3;  // read, write and export
    click(main, CZorPageProject::kAddSetting);
    // Still two rows: the role's setting was replaced and no second one was added.
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(1, 1), L"读写, 导出");
    EXPECT_EQ(messageBoxes, (std::vector<std::wstring>{L"已经有这个角色的设置，要替代吗?"}));
    gJson* settings = nullptr;
    ASSERT_EQ(gAdminPrivilegeList(admin, L"rerir", L"rights", L"/", &settings), 100);
    ASSERT_EQ(gJsonArraySize(settings), 2u);
    // 112 is 64 + 32 + 16, the value behind read, write and export, stored for the second entry.
    EXPECT_EQ(gJsonPathGetInt(gJsonArrayAt(settings, 1), L"setting"), 112);
    gJsonFree(settings);

    // Only the selected rows go.
    answerMessageBoxes({IDYES});
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // Lets the page take in the new selection before the command acts on it.
    qvmfc::pumpMessages();
    click(main, CZorPageProject::kDeleteSettings);
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetItemText(0, 0), L"administrator");

    // The default privilege goes to the server as it is chosen.
    ASSERT_TRUE(qvmfc::selectItem(main, std::to_wstring(CZorPageProject::kDefaultBox), 1));
    int32_t value = 0;
    ASSERT_EQ(gAdminDefaultPrivilege(admin, L"rerir", L"rights", &value), 100);
    // The second entry of the box stands for 80, which is 64 + 16: read only with export.
    EXPECT_EQ(value, 80);
  });
}

}  // namespace

// Compares each menu as a whole and in order, so an entry added to or taken from a menu has to be
// changed here as well.
TEST_F(Projects, ContextMenusOfTheRolesDirectoriesAndSettings) {
  ASSERT_TRUE(gAdminCreateRepo(admin, L"rerir", L"menus"));
  ASSERT_EQ(gAdminCreateRole(admin, L"rerir", L"menus", L"readers"), 100);
  ASSERT_TRUE(gAdminRepoCreateDir(admin, L"rerir", L"menus", nullptr, L"a"));
  onProjectsPage(L"rerir", L"rerir", [&](CZorMainDialog& main, CZorPageProject& page) {
    choose(main, L"rerir/menus");
    CZorRoleTree& roles = page.RoleTree();
    const std::vector<std::wstring> newRole{L"新建角色(&A)"};
    // A null item stands for a click beside the items, which offers the same menu as the root.
    EXPECT_EQ(rightClickTree(roles, nullptr), newRole);
    EXPECT_EQ(rightClickTree(roles, roles.GetRootItem()), newRole);
    HTREEITEM readers = childNamed(roles, roles.GetRootItem(), L"readers");
    ASSERT_NE(readers, nullptr);
    EXPECT_EQ(rightClickTree(roles, readers),
              (std::vector<std::wstring>{L"删除角色(&D)", L"角色重命名(&R)", L"添加部门(&G)", L"添加人员(&U)"}));
    // The right click also selects the item, so the menu's commands apply to the role under the
    // pointer.
    EXPECT_EQ(roles.GetSelectedItem(), readers);

    CZorPathTree& paths = page.PathTree();
    EXPECT_EQ(rightClickTree(paths, childNamed(paths, paths.GetRootItem(), L"a")),
              (std::vector<std::wstring>{L"添加子目录(&A)", L"删除目录(&D)", L"重命名(&R)"}));
    // The root can be neither deleted nor renamed. This click also selects it, and the setting
    // list below then shows the root's settings, so the order of these checks matters.
    EXPECT_EQ(rightClickTree(paths, paths.GetRootItem()), std::vector<std::wstring>{L"添加子目录(&A)"});

    ASSERT_GT(page.SettingList().GetItemCount(), 0) << "the root's settings, the root being selected";
    EXPECT_EQ(rightClickList(page, CZorPageProject::kSettingList, 0),
              (std::vector<std::wstring>{L"删除设置(&D)", L"清除所有设置(&C)"}));
  });
}
