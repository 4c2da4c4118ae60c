// Logging in to a live server through the driven login dialog: who gets
// in, the servers remembered, saved logins, password changes, a second
// instance, and the loop of login and main dialog.
#include "AdminFixture.h"
#include "login/LoginDlg.h"
#include "main/MainDialog.h"
#include "mfc/DialogDriver.h"
#include "zor/admin.h"
#include "zor/login.h"

namespace {

class Login : public AdminFixture {
protected:
  // Both accounts exist for the whole suite. Apart from name and password they differ only in the
  // sixth argument of gAdminCreateUser, which decides whether the login dialog admits them.
  static void SetUpTestSuite() {
    AdminFixture::SetUpTestSuite();
    gAdminSession* session = nullptr;
    ASSERT_EQ(gAdminLoginRms(server->url().c_str(), L"rerir", L"rerir", false, true, &session), 100);
    // An ordinary user and a power user.
    EXPECT_EQ(gAdminCreateUser(session, L"plain", nullptr, L"secret1", nullptr, false, false), 100);
    EXPECT_EQ(gAdminCreateUser(session, L"power", nullptr, L"secret2", nullptr, true, false), 100);
    gAdminLogoutRms(session);
  }

  // Fills the boxes and presses OK.
  static void logIn(CDialog& dialog, const std::wstring& host, const std::wstring& login,
                    const std::wstring& password) {
    type(dialog, CLoginDlg::kHostCombo, host);
    type(dialog, CLoginDlg::kPortCombo, serverPort());
    // The name goes in before the password, because editing the name can empty the password box
    // when a saved login is shown.
    type(dialog, CLoginDlg::kLoginEdit, login);
    type(dialog, CLoginDlg::kPasswordEdit, password);
    click(dialog, IDOK);
  }

  // Reads one remembered server from the application's settings; a slot that holds nothing gives
  // an empty string.
  std::wstring recent(int index) const {
    return app->GetProfileString(L"RecentSvrs", (L"Recent Server " + std::to_wstring(index)).c_str());
  }
  static constexpr const wchar_t* kFailureStart = L"登录失败 - ";
};

TEST_F(Login, OnlyAdministratorsAndPowerUsersGetIn) {
  struct Case {
    const wchar_t *host, *login, *password;
    bool admitted;
  };
  const Case cases[] = {
      {L"127.0.0.1", L"rerir", L"wrong", false},
      {L"127.0.0.1", L"plain", L"secret1", false},  // no power-user right
      {L"https://127.0.0.1", L"rerir", L"rerir", false},  // a scheme the library cannot speak
      {L"127.0.0.1", L"power", L"secret2", true},
      {L"http://127.0.0.1", L"rerir", L"rerir", true},
  };
  for (const Case& c : cases) {
    messageBoxes.clear();
    CLoginDlg dialog;
    bool stayedOpen = false;
    INT_PTR result = runWith(dialog, [&](CDialog& d) {
      logIn(d, c.host, c.login, c.password);
      // Noted while the driver runs, because after DoModal returns the dialog is over in either
      // case.
      stayedOpen = !d.IsEnded();
    });
    EXPECT_EQ(result == IDOK, c.admitted) << c.host << " " << c.login;
    EXPECT_EQ(stayedOpen, !c.admitted);
    if (c.admitted) {
      EXPECT_TRUE(messageBoxes.empty());
      EXPECT_EQ(dialog.serverUrl, server->url());
      EXPECT_EQ(dialog.loginName, c.login);
      // The session passes to the caller here, who has to log it out.
      gAdminSession* session = dialog.TakeSession();
      ASSERT_NE(session, nullptr);
      gAdminLogoutRms(session);
    } else {
      ASSERT_EQ(messageBoxes.size(), 1u);
      // A result of 0 from this search means the text begins with the prefix; the reason that
      // follows it is left open.
      EXPECT_EQ(messageBoxes[0].rfind(kFailureStart, 0), 0u) << messageBoxes[0].c_str();
    }
  }
  // Only successful logins are remembered, once each.
  EXPECT_EQ(app->GetProfileInt(L"RecentSvrs", L"count", -1), 1u);
  EXPECT_EQ(recent(0), server->url());
}

TEST_F(Login, FirstStartOffersThePortAndAsksForTheHost) {
  CLoginDlg dialog;
  runWith(dialog, [&](CDialog& d) {
    // Each test has a new home folder, so no server is remembered and only the port has a value to
    // offer.
    EXPECT_EQ(textOf(d, CLoginDlg::kHostCombo), L"");
    EXPECT_EQ(textOf(d, CLoginDlg::kPortCombo), L"3001");
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(d.m_hWnd, CLoginDlg::kHostCombo));
    EXPECT_FALSE(enabled(d, IDOK));
    EXPECT_FALSE(enabled(d, CLoginDlg::kChangePassword));
  });
}

TEST_F(Login, RecentServersComeBackAndMoveToTheFront) {
  const std::wstring shouted = L"HTTP://127.0.0.1:" + serverPort();
  // The stored list holds a good entry, an empty one and the live server with its scheme in
  // capitals.
  app->WriteProfileInt(L"RecentSvrs", L"count", 3);
  app->WriteProfileString(L"RecentSvrs", L"Recent Server 0", L"http://other.example:4000");
  app->WriteProfileString(L"RecentSvrs", L"Recent Server 1", L"");
  app->WriteProfileString(L"RecentSvrs", L"Recent Server 2", shouted.c_str());
  CLoginDlg dialog;
  runWith(dialog, [&](CDialog& d) {
    // The most recent one is chosen; hosts come back in lower case.
    EXPECT_EQ(textOf(d, CLoginDlg::kHostCombo), L"other.example");
    EXPECT_EQ(textOf(d, CLoginDlg::kPortCombo), L"4000");
    logIn(d, L"127.0.0.1", L"rerir", L"rerir");
  });
  // The empty entry is dropped and the capitals are lowered, so the live server is recognised as
  // already listed and moves to the front. Three stored entries become two, and the slot with
  // index 2 is emptied.
  EXPECT_EQ(dialog.recentServers, (std::vector<std::wstring>{server->url(), L"http://other.example:4000"}));
  EXPECT_EQ(app->GetProfileInt(L"RecentSvrs", L"count", -1), 2u);
  EXPECT_EQ(recent(0), server->url());
  EXPECT_EQ(recent(1), L"http://other.example:4000");
  EXPECT_EQ(recent(2), L"");
  gAdminLogoutRms(dialog.TakeSession());
}

TEST_F(Login, SavedLoginsStandInForThePassword) {
  {
    CLoginDlg first;
    runWith(first, [&](CDialog& d) {
      // The box starts unchecked, so this click turns saving on. For the third dialog the setting
      // is on, and the same click turns it off.
      click(d, CLoginDlg::kSaveCheck);
      logIn(d, L"127.0.0.1", L"rerir", L"rerir");
    });
    ASSERT_TRUE(first.IsEnded());
    // The fallback is the opposite of the expected value, here and in the later check for 0, so a
    // setting that was never written fails the test.
    EXPECT_EQ(app->GetProfileInt(L"Settings", L"saveinfo", 0), 1u);
  }
  wchar_t login[G_LOGIN_TEXT_MAX] = L"", code[G_LOGIN_TEXT_MAX] = L"";
  ASSERT_TRUE(gCookieRead(server->url().c_str(), L"server", login, code));
  // What is stored is the code that loginCode makes from the password, not the password as typed.
  EXPECT_EQ(std::wstring(code), loginCode(L"rerir"));

  // Shown again with the filler, OK logs in with the saved code.
  CLoginDlg second;
  INT_PTR result = runWith(second, [&](CDialog& d) {
    EXPECT_EQ(textOf(d, CLoginDlg::kLoginEdit), L"rerir");
    EXPECT_EQ(textOf(d, CLoginDlg::kPasswordEdit), kSavedLoginFiller);
    // The boxes are already filled, so the focus is on OK and the login needs no typing.
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(d.m_hWnd, IDOK));
    click(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  gAdminLogoutRms(second.TakeSession());

  // Editing the name drops the saved login; unchecking the box forgets it.
  CLoginDlg third;
  runWith(third, [&](CDialog& d) {
    // Even typing the same name again drops the saved login. The password box is then empty and OK
    // stays disabled until a password is typed.
    type(d, CLoginDlg::kLoginEdit, L"rerir");
    EXPECT_EQ(textOf(d, CLoginDlg::kPasswordEdit), L"");
    EXPECT_FALSE(enabled(d, IDOK));
    type(d, CLoginDlg::kPasswordEdit, L"rerir");
    click(d, CLoginDlg::kSaveCheck);
    click(d, IDOK);
  });
  EXPECT_TRUE(third.IsEnded());
  EXPECT_FALSE(gCookieRead(server->url().c_str(), L"server", login, code));
  EXPECT_EQ(app->GetProfileInt(L"Settings", L"saveinfo", 1), 0u);
  gAdminLogoutRms(third.TakeSession());
}

TEST_F(Login, PasswordChange) {
  gAdminSession* admin = nullptr;
  ASSERT_EQ(gAdminLoginRms(server->url().c_str(), L"rerir", L"rerir", false, true, &admin), 100);
  // An account of its own is used, so the change leaves the passwords that the other tests log in
  // with alone.
  ASSERT_EQ(gAdminCreateUser(admin, L"changer", nullptr, L"before1", nullptr, true, false), 100);
  gAdminLogoutRms(admin);
  struct Case {
    const wchar_t *current, *fresh, *repeated;
    const wchar_t* message;
    bool closed;
  };
  // The order matters: the first two cases must fail and leave "before1" in force for the third.
  // The first pair differs only in the capital A, so the comparison respects case.
  const Case cases[] = {
      {L"before1", L"after1", L"After1", L"两次输入密码不相同，请重新输入!", false},
      {L"wrong", L"after1", L"after1", L"当前密码不正确，请检查输入!", false},
      {L"before1", L"after1", L"after1", L"密码修改成功.", true},
  };
  for (const Case& c : cases) {
    messageBoxes.clear();
    CPasswordDlg dialog(server->url(), L"changer");
    runWith(dialog, [&](CDialog& d) {
      EXPECT_FALSE(enabled(d, IDOK));
      type(d, CPasswordDlg::kCurrentEdit, c.current);
      type(d, CPasswordDlg::kNewEdit, c.fresh);
      // Two filled boxes are not enough; OK waits for the repeated password as well.
      EXPECT_FALSE(enabled(d, IDOK));
      type(d, CPasswordDlg::kRepeatEdit, c.repeated);
      click(d, IDOK);
    });
    // Success also shows one box, so each case must produce exactly one.
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0], c.message);
    EXPECT_EQ(dialog.IsEnded() && dialog.m_nModalResult == IDOK, c.closed) << c.message;
  }
  // Asks the server directly: the new password is accepted and the old one no longer is.
  EXPECT_EQ(gAdminLogin(server->url().c_str(), L"changer", L"after1", false, true), 100);
  EXPECT_NE(gAdminLogin(server->url().c_str(), L"changer", L"before1", false, true), 100);
}

TEST_F(Login, LogoutBringsTheLoginBackAndClosingEnds) {
  int logins = 0;
  std::vector<std::wstring> shown;
  qvmfc::setDialogDriver(CLoginDlg::kTemplateId, [&](CDialog& d) {
    // A third login dialog would be left unfilled, so a loop that went on after the main dialog
    // was closed shows up as a count of 3.
    if (++logins <= 2)
      logIn(d, L"127.0.0.1", L"rerir", L"rerir");
  });
  int mains = 0;
  qvmfc::setDialogDriver(CZorMainDialog::kTemplateId, [&](CDialog& d) {
    ASSERT_EQ(g_pCurrentMainDialog, &d);
    shown.push_back(textOf(d, CZorMainDialog::kLoginText));
    // Enter and Esc leave it open; the first run logs out, the second closes.
    qvmfc::pressKey(d, VK_RETURN);
    qvmfc::pressKey(d, VK_ESCAPE);
    EXPECT_FALSE(d.IsEnded());
    // The first main dialog logs out, which brings back the login; the second is closed, which
    // ends the loop.
    if (++mains == 1)
      click(d, CZorMainDialog::kLogout);
    else
      d.SendMessage(WM_CLOSE);
  });
  app->RunLoginLoop();
  EXPECT_EQ(logins, 2);
  EXPECT_EQ(mains, 2);
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"rerir", L"rerir"}));
  EXPECT_EQ(g_pCurrentMainDialog, nullptr);
}

TEST_F(Login, SecondInstanceRaisesTheFirstAndEnds) {
  int runs = 0;
  BOOL secondStarted = TRUE;
  std::vector<std::wstring> journal;
  qvmfc::setDialogDriver(CLoginDlg::kTemplateId, [&](CDialog& d) {
    ++runs;
    // Minimised first, so that the second instance has a window to restore before it activates it.
    d.ShowWindow(SW_MINIMIZE);
    // The second application starts while the first one's login dialog is still open, so both
    // exist at the same time.
    CZorAdminApp second;
    secondStarted = second.InitInstance();
    journal = qvwin::windowJournal(d.m_hWnd);
  });
  // The first instance also returns false, after its dialog has ended, since no message loop is to
  // follow.
  EXPECT_FALSE(app->InitInstance());
  // The driver counts each login dialog that opens, so 1 shows that the second instance opened
  // none.
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(secondStarted);
  // Guards the index below, which reads the entry before the last one.
  ASSERT_GE(journal.size(), 2u);
  EXPECT_EQ(journal[journal.size() - 2], L"restore");
  EXPECT_EQ(journal.back(), L"activate");
}

}  // namespace
