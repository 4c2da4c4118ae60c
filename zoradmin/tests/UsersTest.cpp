// The users page against a live server: search patterns, who is listed,
// sorting, and the account commands with their dialogs.
#include "AdminFixture.h"
#include "main/MainDialog.h"
#include "mfc/DialogDriver.h"
#include "mfc/TimerDriver.h"
#include "pages/UserDialogs.h"
#include "pages/UserPage.h"
#include "zor/admin.h"
#include "zor/json.h"

namespace {

// The suite shares one set of accounts: abby, cab, xbx and zed, then boss, created with the flag
// the others leave false. With rerir that makes six, the number SearchPatterns counts, so that
// test has to run before NewModifyResetAndDelete removes zed.
class Users : public AdminFixture {
protected:
  static void SetUpTestSuite() {
    AdminFixture::SetUpTestSuite();
    gAdminSession* admin = session(L"rerir", L"rerir");
    // A failed ASSERT returns from this function, so no account is created over a null session.
    ASSERT_NE(admin, nullptr);
    for (const wchar_t* login : {L"abby", L"cab", L"xbx", L"zed"})
      EXPECT_EQ(gAdminCreateUser(admin, login, nullptr, L"secret5", nullptr, false, false), 100);
    EXPECT_EQ(gAdminCreateUser(admin, L"boss", nullptr, L"secret6", nullptr, true, false), 100);
    gAdminLogoutRms(admin);
  }

  // Gives a session the caller must end with gAdminLogoutRms, or null for any result but 100.
  // After a failure the handle is still passed to the logout, in case the login had filled it.
  static gAdminSession* session(const std::wstring& login, const std::wstring& password) {
    gAdminSession* opened = nullptr;
    if (gAdminLoginRms(server->url().c_str(), login.c_str(), password.c_str(), false, true, &opened) != 100) {
      gAdminLogoutRms(opened);
      return nullptr;
    }
    return opened;
  }

  // Runs the main dialog with the driver on the users page (shown first).
  void onUsersPage(const std::wstring& login, const std::wstring& password,
                   std::function<void(CZorMainDialog&, CZorPageUser&)> driver) {
    CZorMainDialog main(server->url(), login);
    main.SetSession(session(login, password));
    ASSERT_NE(main.Session(), nullptr);
    // The dialog is a local, so the global pointer is set for the run alone and reset afterwards;
    // TheChooserGivesTheSelectedLogins relies on finding no main dialog.
    g_pCurrentMainDialog = &main;
    runWith(main, [&](CDialog& d) {
      ASSERT_TRUE(qvmfc::selectTab(d, 1));
      driver(main, main.UserPage());
      // A failed ASSERT inside the driver returns from the driver only, so this close is still
      // sent and the modal run ends.
      main.SendMessage(WM_CLOSE);
    });
    g_pCurrentMainDialog = nullptr;
  }

  // Reads column 0 from top to bottom, so comparing the result checks the order of the rows as
  // well as which logins are there.
  static std::vector<std::wstring> shown(CZorUserList& list) {
    std::vector<std::wstring> logins;
    for (int row = 0; row < list.GetItemCount(); ++row)
      logins.push_back(list.GetItemText(row, 0));
    return logins;
  }

  // Clears every row before selecting, so the result doesn't depend on an earlier selection and an
  // empty vector means nothing is selected. Pumping the messages lets the page react before the
  // test goes on.
  static void selectRows(CZorUserList& list, std::vector<int> rows) {
    for (int row = 0; row < list.GetItemCount(); ++row)
      list.SetItemState(row, 0, LVIS_SELECTED);
    for (int row : rows)
      list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    qvmfc::pumpMessages();
  }

  // Gives the row as displayed now, or -1 if the login isn't listed: with abby, boss and cab
  // shown, cab is 2. Rows move when the list changes, so look them up again instead of keeping
  // them.
  static int rowOf(CZorUserList& list, const std::wstring& login) {
    auto logins = shown(list);
    auto at = std::find(logins.begin(), logins.end(), login);
    return at == logins.end() ? -1 : static_cast<int>(at - logins.begin());
  }
};

TEST_F(Users, SearchPatterns) {
  onUsersPage(L"rerir", L"rerir", [&](CZorMainDialog& main, CZorPageUser& page) {
    struct Case {
      const wchar_t* typed;
      std::vector<std::wstring> logins;
    };
    // A leading "?" stops the star from being put in front: "?b" needs b as the second letter,
    // which abby and xbx have and cab, with b third, has not. "ab*" does get the star and so still
    // finds cab. The expected logins stand in list order.
    const Case cases[] = {
        {L"ab", {L"abby", L"cab"}},        // *ab*
        {L"*ab", {L"abby", L"cab"}},       // *ab*
        {L"?b", {L"abby", L"xbx"}},        // ?b*: b second
        {L"ab*", {L"abby", L"cab"}},       // *ab**
        {L"AB", {L"abby", L"cab"}},        // letter case aside
    };
    for (const Case& c : cases) {
      type(main, CZorPageUser::kSearchEdit, c.typed);
      // Typing alone doesn't filter the list; the search takes effect once the pause has passed
      // without further input.
      qvmfc::passTime(CZorPageUser::kSearchPause);
      EXPECT_EQ(shown(page.List()), c.logins) << c.typed;
      EXPECT_EQ(page.SearchBitmap(), L"IDB_ADMINUSER_SEARCHX");
    }
    // Spaces only match everyone; the button clears the search.
    type(main, CZorPageUser::kSearchEdit, L"   ");
    qvmfc::passTime(CZorPageUser::kSearchPause);
    EXPECT_EQ(page.List().GetItemCount(), 6);  // the administrator too
    click(main, CZorPageUser::kSearchButton);
    qvmfc::passTime(CZorPageUser::kSearchPause);
    EXPECT_EQ(textOf(main.UserPage(), CZorPageUser::kSearchEdit), L"");
    EXPECT_EQ(page.SearchBitmap(), L"IDB_ADMINUSER_SEARCH");
  });
}

TEST_F(Users, TheAdministratorIsListedForHimselfOnly) {
  // Finding boss in the same list shows that it was filled, so the missing rerir was really left
  // out.
  onUsersPage(L"boss", L"secret6", [&](CZorMainDialog&, CZorPageUser& page) {
    EXPECT_EQ(rowOf(page.List(), L"rerir"), -1);
    EXPECT_NE(rowOf(page.List(), L"boss"), -1);
  });
  onUsersPage(L"rerir", L"rerir", [&](CZorMainDialog&, CZorPageUser& page) {
    EXPECT_NE(rowOf(page.List(), L"rerir"), -1);
  });
}

TEST_F(Users, SortingByTypePutsOrdinaryAccountsFirst) {
  onUsersPage(L"rerir", L"rerir", [&](CZorMainDialog&, CZorPageUser& page) {
    CZorUserList& list = page.List();
    auto logins = shown(list);
    // Before any click on a heading the list is sorted by login.
    EXPECT_TRUE(std::is_sorted(logins.begin(), logins.end()));
    list.ClickColumn(3);
    // Both kinds of account are listed, so the first and last rows are enough to tell the
    // direction of the sort.
    EXPECT_EQ(list.GetItemText(0, 3), L"普通用户");
    EXPECT_EQ(list.GetItemText(list.GetItemCount() - 1, 3), L"高级用户");
    list.ClickColumn(3);  // the same column again: descending
    EXPECT_EQ(list.GetItemText(0, 3), L"高级用户");
  });
}

// The steps build on each other: newbie is created, renamed, given a new password and deleted in
// turn. Clearing messageBoxes before a step lets its exact messages be compared.
TEST_F(Users, NewModifyResetAndDelete) {
  onUsersPage(L"rerir", L"rerir", [&](CZorMainDialog& main, CZorPageUser& page) {
    CZorUserList& list = page.List();
    // A wrong address and a taken login keep the dialog open; then a new
    // account without a display name or address.
    int runs = 0;
    // The driver runs inside the later click on kNewUser, while the dialog is open. The first OK
    // stops at the address; with that emptied, the second stops at the taken login abby; the
    // third, as newbie, succeeds. The message list compared below depends on this order.
    qvmfc::setDialogDriver(CNewUserDlg::kTemplateId, [&](CDialog& d) {
      ++runs;
      EXPECT_FALSE(enabled(d, IDOK));
      type(d, CNewUserDlg::kLogin, L"abby");
      type(d, CNewUserDlg::kPassword, L"pw1");
      type(d, CNewUserDlg::kMail, L"not-an-address");
      click(d, IDOK);
      ASSERT_FALSE(d.IsEnded());
      d.SetDlgItemText(CNewUserDlg::kMail, L"");
      click(d, IDOK);
      ASSERT_FALSE(d.IsEnded());
      type(d, CNewUserDlg::kLogin, L"newbie");
      click(d, IDOK);
    });
    click(main, CZorPageUser::kNewUser);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(messageBoxes, (std::vector<std::wstring>{L"邮箱地址输入有误!", L"已有同名用户，登录名不能重复!"}));
    ASSERT_EQ(list.ShownLogin(list.GetItemCount() - 1), L"newbie");  // at the end until the next filter
    EXPECT_EQ(list.GetItemText(list.GetItemCount() - 1, 1), L"");

    // Nothing changed: success without a request (the account is gone on
    // the server, so a request would be refused).
    messageBoxes.clear();
    // Deleted directly on the server, so the page still shows the row and it can be selected.
    ASSERT_EQ(gAdminDeleteUser(main.Session(), L"zed"), 100);
    selectRows(list, {rowOf(list, L"zed")});
    qvmfc::setDialogDriver(CModUserDlg::kTemplateId, [&](CDialog& d) { click(d, IDOK); });
    click(main, CZorPageUser::kModifyUser);
    EXPECT_EQ(messageBoxes, (std::vector<std::wstring>{L"用户修改成功!"}));

    // A change of letter case alone is sent.
    messageBoxes.clear();
    selectRows(list, {rowOf(list, L"newbie")});
    qvmfc::setDialogDriver(CModUserDlg::kTemplateId, [&](CDialog& d) {
      type(d, CModUserDlg::kName, L"Nina");
      click(d, IDOK);
    });
    click(main, CZorPageUser::kModifyUser);
    selectRows(list, {rowOf(list, L"newbie")});
    qvmfc::setDialogDriver(CModUserDlg::kTemplateId, [&](CDialog& d) {
      EXPECT_EQ(textOf(d, CModUserDlg::kName), L"Nina");
      // "Nina" and "NINA" differ in case only; a comparison ignoring case would take this for no
      // change, and the server would keep "Nina".
      type(d, CModUserDlg::kName, L"NINA");
      click(d, IDOK);
    });
    click(main, CZorPageUser::kModifyUser);
    gJson* info = nullptr;
    // Asks the server itself, since the list alone wouldn't prove that the change was sent. The
    // name is copied into a wstring before info is freed.
    ASSERT_EQ(gAdminGetUserInfo(main.Session(), L"newbie", &info), 100);
    EXPECT_EQ(std::wstring(gJsonPathGetString(info, L"user.name")), L"NINA");
    gJsonFree(info);
    EXPECT_EQ(list.GetItemText(rowOf(list, L"newbie"), 1), L"NINA");
    EXPECT_TRUE(main.groupTreeStale);

    // Reset: the two entries must agree.
    messageBoxes.clear();
    // No row is selected here because newbie is still selected from the last change. The first
    // repeat differs from the password by one capital, so the comparison has to respect case.
    qvmfc::setDialogDriver(CRestPwdDlg::kTemplateId, [&](CDialog& d) {
      type(d, CRestPwdDlg::kPassword, L"fresh1");
      type(d, CRestPwdDlg::kRepeat, L"Fresh1");
      click(d, IDOK);
      ASSERT_FALSE(d.IsEnded());
      type(d, CRestPwdDlg::kRepeat, L"fresh1");
      click(d, IDOK);
    });
    click(main, CZorPageUser::kResetPassword);
    EXPECT_EQ(messageBoxes, (std::vector<std::wstring>{L"两次输入不一致!", L"用户密码已经重置!"}));
    // Logging in with the new password proves that the server took it, beyond the message shown.
    EXPECT_EQ(gAdminLogin(server->url().c_str(), L"newbie", L"fresh1", false, false), 100);

    // Deleting the own account fails for it alone.
    messageBoxes.clear();
    answerMessageBoxes({IDYES});
    // The administrator's own account is in the selection on purpose: newbie must go although
    // rerir can't, with one failure message for the whole command.
    selectRows(list, {rowOf(list, L"newbie"), rowOf(list, L"rerir")});
    click(main, CZorPageUser::kDeleteUsers);
    EXPECT_EQ(messageBoxes, (std::vector<std::wstring>{L"确认要删除选定用户吗?", L"用户删除失败!"}));
    EXPECT_EQ(rowOf(list, L"newbie"), -1);
    EXPECT_NE(rowOf(list, L"rerir"), -1);
  });
}

TEST_F(Users, TheChooserGivesTheSelectedLogins) {
  gAdminSession* admin = session(L"rerir", L"rerir");
  CImageList images;
  CUserListDlg chooser(admin, &images);
  runWith(chooser, [&](CDialog& d) {
    // The list is reached through its window handle; the cast gives null if the control isn't a
    // CZorUserList, which the ASSERT catches before it is used.
    auto* list = dynamic_cast<CZorUserList*>(CWnd::FromHandle(::GetDlgItem(d.m_hWnd, CUserListDlg::kList)));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(rowOf(*list, L"rerir"), -1);  // no main dialog: not the administrator's run
    selectRows(*list, {rowOf(*list, L"cab"), rowOf(*list, L"abby")});
    click(d, IDOK);
  });
  // The rows were selected with cab first, yet the logins come back in list order.
  EXPECT_EQ(chooser.chosen, (std::vector<std::wstring>{L"abby", L"cab"}));
  gAdminLogoutRms(admin);
}

}  // namespace

TEST_F(Users, TheContextMenuFollowsTheSelection) {
  onUsersPage(L"rerir", L"rerir", [&](CZorMainDialog&, CZorPageUser& page) {
    CZorUserList& list = page.List();
    selectRows(list, {});
    EXPECT_EQ(rightClickList(page, CZorPageUser::kList, rowOf(list, L"abby")),
              (std::vector<std::wstring>{L"修改用户信息(&M)", L"重置密码(&R)", L"删除用户(&D)"}))
        << "the row clicked is selected first";
    // Right-clicking a row that is already selected keeps the whole selection. With two rows, only
    // deleting is offered, as the other two commands work on a single account.
    selectRows(list, {rowOf(list, L"abby"), rowOf(list, L"cab")});
    EXPECT_EQ(rightClickList(page, CZorPageUser::kList, rowOf(list, L"cab")),
              std::vector<std::wstring>{L"删除用户(&D)"});
  });
}
