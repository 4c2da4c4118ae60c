// The departments page against a live server: departments created (a
// taken name asked again), renamed and deleted, members added from the
// chooser, created into a department and removed, and the tree refilled
// when the users page changed accounts.
#include <deque>

#include "AdminFixture.h"
#include "main/MainDialog.h"
#include "mfc/DialogDriver.h"
#include "pages/GroupPage.h"
#include "pages/NameInputDlg.h"
#include "pages/UserDialogs.h"
#include "zor/admin.h"
#include "zor/json.h"

namespace {

// Lists the direct children only, in the order the tree shows them. Members and departments below
// the same parent both appear.
std::vector<std::wstring> childTexts(CTreeCtrl& tree, HTREEITEM parent) {
  std::vector<std::wstring> texts;
  for (HTREEITEM child = tree.GetChildItem(parent); child; child = tree.GetNextSiblingItem(child))
    texts.push_back(tree.GetItemText(child));
  return texts;
}

// Finds the first direct child with this text, or null. The tests look items up again after each
// refill or drop, since handles taken earlier may no longer name an item.
HTREEITEM childNamed(CTreeCtrl& tree, HTREEITEM parent, const std::wstring& text) {
  for (HTREEITEM child = tree.GetChildItem(parent); child; child = tree.GetNextSiblingItem(child))
    if (tree.GetItemText(child) == text)
      return child;
  return nullptr;
}

// Selects an item and handles the queued messages, so that whatever depends on the selection is up
// to date before the next command is clicked.
void pick(CTreeCtrl& tree, HTREEITEM item) {
  tree.SelectItem(item);
  qvmfc::pumpMessages();
}

class Groups : public AdminFixture {
protected:
  // Hides the base version and therefore calls it first, since the login needs the running server.
  // The account ann stays on that server for all tests of the suite.
  static void SetUpTestSuite() {
    AdminFixture::SetUpTestSuite();
    gAdminSession* admin = nullptr;
    ASSERT_EQ(gAdminLoginRms(server->url().c_str(), L"rerir", L"rerir", false, true, &admin), 100);
    EXPECT_EQ(gAdminCreateUser(admin, L"ann", nullptr, L"secret7", nullptr, false, false), 100);
    gAdminLogoutRms(admin);
  }
};

TEST_F(Groups, DepartmentsAndTheirMembers) {
  CZorMainDialog main(server->url(), L"rerir");
  gAdminSession* session = nullptr;
  ASSERT_EQ(gAdminLoginRms(server->url().c_str(), L"rerir", L"rerir", false, true, &session), 100);
  main.SetSession(session);
  // The dialog is run directly here and not through the application's login loop, so the test sets
  // the global pointer itself. It is cleared at the end because main is a local object.
  g_pCurrentMainDialog = &main;
  std::deque<std::wstring> names;
  // Each opening of the name dialog uses up one queued name. An opening that the test did not
  // prepare for finds the queue empty and fails.
  qvmfc::setDialogDriver(CNameInputDlg::kTemplateId, [&](CDialog& d) {
    ASSERT_FALSE(names.empty());
    type(d, CNameInputDlg::kNameEdit, names.front());
    names.pop_front();
    click(d, IDOK);
  });
  runWith(main, [&](CDialog& d) {
    ASSERT_TRUE(qvmfc::selectTab(d, 2));
    CZorGroupTree& tree = main.GroupPage().Tree();
    HTREEITEM root = tree.GetRootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(main.GroupPage().ToolBar().GetToolTipText(CZorPageGroup::kNewUser), L"新建人员并添加到部门");
    pick(tree, root);
    names = {L"eng"};
    click(d, CZorPageGroup::kCreate);
    HTREEITEM eng = childNamed(tree, root, L"eng");
    ASSERT_NE(eng, nullptr);
    EXPECT_EQ(tree.GetSelectedItem(), eng);
    // The same name under the same parent is refused.
    pick(tree, root);
    names = {L"eng"};
    click(d, CZorPageGroup::kCreate);
    // The refusal shows exactly one message box, answered with the default IDOK, and the tree
    // still has a single "eng".
    EXPECT_EQ(messageBoxes, (std::vector<std::wstring>{L"在同一个上级部门中已经有同名部门，请重新输入!"}));
    EXPECT_EQ(childTexts(tree, root), (std::vector<std::wstring>{L"eng"}));

    pick(tree, eng);
    names = {L"engineering"};
    click(d, CZorPageGroup::kRename);
    EXPECT_EQ(tree.GetItemText(eng), L"engineering");

    // A member from the chooser, one made here, one removed.
    qvmfc::setDialogDriver(CUserListDlg::kTemplateId, [&](CDialog& chooser) {
      // The cast succeeds only if the dialog has attached its list control to a CZorUserList
      // object; otherwise the driver stops at the check below.
      auto* list = dynamic_cast<CZorUserList*>(CWnd::FromHandle(::GetDlgItem(chooser.m_hWnd, CUserListDlg::kList)));
      ASSERT_NE(list, nullptr);
      // The row is found by its login, so the test does not depend on how the chooser sorts its
      // accounts.
      for (int row = 0; row < list->GetItemCount(); ++row)
        if (list->GetItemText(row, 0) == L"ann")
          list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
      click(chooser, IDOK);
    });
    pick(tree, eng);
    click(d, CZorPageGroup::kAddMembers);
    qvmfc::setDialogDriver(CNewUserDlg::kTemplateId, [&](CDialog& created) {
      type(created, CNewUserDlg::kLogin, L"bob");
      type(created, CNewUserDlg::kPassword, L"secret8");
      click(created, IDOK);
    });
    // The department is selected again so that bob goes there, whatever item was left selected
    // after ann was added.
    pick(tree, eng);
    click(d, CZorPageGroup::kNewUser);
    EXPECT_EQ(childTexts(tree, eng), (std::vector<std::wstring>{L"ann", L"bob"}));
    // The item's data holds the department's id on the server. The id stays valid when the tree is
    // refilled, so it is used for the server queries further down.
    int32_t id = static_cast<int32_t>(tree.GetItemData(eng));
    gJson* members = nullptr;
    // Asks the server itself, so the two members are known to be stored and not merely shown. The
    // caller frees the returned array.
    ASSERT_EQ(gAdminGroupMembers(session, id, &members), 100);
    EXPECT_EQ(gJsonArraySize(members), 2u);
    gJsonFree(members);

    // The default answer is IDOK, so a yes has to be queued. No later line of this test sets new
    // answers, so these two must also serve for deleting the department at the end.
    answerMessageBoxes({IDYES, IDYES});
    pick(tree, childNamed(tree, eng, L"ann"));
    click(d, CZorPageGroup::kRemoveMember);
    EXPECT_EQ(childTexts(tree, eng), (std::vector<std::wstring>{L"bob"}));
    // With the removed member gone, the selection falls back to its department.
    EXPECT_EQ(tree.GetSelectedItem(), eng);

    // Changes on the users page mark the tree stale: it is refilled on
    // the next visit.
    ASSERT_EQ(gAdminGroupAddUser(session, id, L"ann"), 100);
    // Ann was added back through the session, which the tree knows nothing of. The flag is set by
    // hand in place of a change on the users page.
    main.groupTreeStale = true;
    // The departments page is already showing, so it has to be left first for the return to count
    // as a visit.
    ASSERT_TRUE(qvmfc::selectTab(d, 1));
    ASSERT_TRUE(qvmfc::selectTab(d, 2));
    EXPECT_FALSE(main.groupTreeStale);
    // The refill replaces the items, so the old handle eng is not used from here on.
    HTREEITEM refilled = childNamed(tree, tree.GetRootItem(), L"engineering");
    ASSERT_NE(refilled, nullptr);
    EXPECT_EQ(childTexts(tree, refilled).size(), 2u);

    // Drags: a user moves between departments, a department under another;
    // the root and a department's own descendants are no sources or targets.
    pick(tree, tree.GetRootItem());
    names = {L"ops"};
    click(d, CZorPageGroup::kCreate);
    HTREEITEM ops = childNamed(tree, tree.GetRootItem(), L"ops");
    ASSERT_NE(ops, nullptr);
    EXPECT_FALSE(tree.CanDragItem(tree.GetRootItem()));
    // Dropping the department on its own member would put it below itself.
    EXPECT_FALSE(tree.IsValidTarget(refilled, childNamed(tree, refilled, L"bob")));
    EXPECT_FALSE(tree.IsValidTarget(childNamed(tree, refilled, L"bob"), refilled));  // its own department
    ASSERT_TRUE(tree.Drop(childNamed(tree, refilled, L"bob"), ops));
    EXPECT_EQ(childTexts(tree, ops), (std::vector<std::wstring>{L"bob"}));
    EXPECT_EQ(childTexts(tree, refilled), (std::vector<std::wstring>{L"ann"}));
    // The whole branch moves: bob is found below the new item for ops. That item is looked up
    // again because the drop does not keep the old handle meaningful.
    ASSERT_TRUE(tree.Drop(ops, refilled));
    HTREEITEM movedOps = childNamed(tree, refilled, L"ops");
    ASSERT_NE(movedOps, nullptr);
    EXPECT_EQ(childTexts(tree, movedOps), (std::vector<std::wstring>{L"bob"}));
    EXPECT_FALSE(tree.IsValidTarget(refilled, movedOps));  // under itself
    gJson* engMembers = nullptr;
    ASSERT_EQ(gAdminGroupMembers(session, id, &engMembers), 100);
    EXPECT_EQ(gJsonArraySize(engMembers), 2u);  // ann and the department ops
    gJsonFree(engMembers);

    pick(tree, refilled);
    click(d, CZorPageGroup::kDelete);
    // Deleting the department also takes the nested ops with it, leaving the root without
    // children.
    EXPECT_EQ(childTexts(tree, tree.GetRootItem()), std::vector<std::wstring>{});
    main.SendMessage(WM_CLOSE);
  });
  g_pCurrentMainDialog = nullptr;
}

}  // namespace

TEST_F(Groups, ContextMenusAndLabelEditing) {
  // This session is separate from the dialog's, so it can prepare the department before the dialog
  // opens and delete it after the dialog has closed.
  gAdminSession* admin = nullptr;
  ASSERT_EQ(gAdminLoginRms(server->url().c_str(), L"rerir", L"rerir", false, true, &admin), 100);
  int32_t root = -1, qa = -1;
  ASSERT_EQ(gAdminGetRootGroup(admin, &root), 100);
  ASSERT_EQ(gAdminCreateGroup(admin, L"qa", root, &qa), 100);
  ASSERT_EQ(gAdminGroupAddUser(admin, qa, L"ann"), 100);
  CZorMainDialog main(server->url(), L"rerir");
  gAdminSession* session = nullptr;
  ASSERT_EQ(gAdminLoginRms(server->url().c_str(), L"rerir", L"rerir", false, true, &session), 100);
  main.SetSession(session);
  g_pCurrentMainDialog = &main;
  runWith(main, [&](CDialog& d) {
    ASSERT_TRUE(qvmfc::selectTab(d, 2));
    CZorGroupTree& tree = main.GroupPage().Tree();
    HTREEITEM department = childNamed(tree, tree.GetRootItem(), L"qa");
    ASSERT_NE(department, nullptr);
    // The member's row must be visible, because the right click is sent to the middle of its
    // rectangle.
    tree.Expand(department, TVE_EXPAND);
    HTREEITEM member = childNamed(tree, department, L"ann");
    ASSERT_NE(member, nullptr);

    // No item lies under the click, so only creating a department is offered. The command defaults
    // to 0 here, which chooses nothing.
    EXPECT_EQ(rightClickTree(tree, nullptr), std::vector<std::wstring>{L"新建部门(&A)"});
    EXPECT_EQ(rightClickTree(tree, department),
              (std::vector<std::wstring>{L"新建部门(&A)", L"部门重命名(&R)", L"删除部门(&D)", L"添加已有成员(&M)",
                                         L"添加新成员(&N)"}));
    EXPECT_EQ(tree.GetSelectedItem(), department) << "the item clicked is selected first";

    // F2 edits a department's label but never keeps the text; a user's
    // label is not edited.
    ::SendMessageW(tree.m_hWnd, WM_KEYDOWN, VK_F2, 0);
    HWND box = tree.GetEditControl();
    ASSERT_NE(box, nullptr);
    ::SetWindowTextW(box, L"renamed");
    // False means that the edit is not cancelled, so the new text is offered to the dialog, and
    // the label still has to stay "qa".
    tree.EndEditLabelNow(false);
    EXPECT_EQ(tree.GetItemText(department), L"qa");
    pick(tree, member);
    ::SendMessageW(tree.m_hWnd, WM_KEYDOWN, VK_F2, 0);
    EXPECT_EQ(tree.GetEditControl(), nullptr);

    // The menu's command runs as the toolbar's does.
    answerMessageBoxes({IDYES});
    // The menu's texts are returned even though a command is chosen, so the one-entry menu and the
    // removal are checked together.
    EXPECT_EQ(rightClickTree(tree, member, CZorPageGroup::kRemoveMember),
              std::vector<std::wstring>{L"移除成员(&E)"});
    EXPECT_EQ(childTexts(tree, department), std::vector<std::wstring>{});
    main.SendMessage(WM_CLOSE);
  });
  g_pCurrentMainDialog = nullptr;
  // The server is shared by the suite, so the department is removed again to leave the tree as
  // other tests expect it.
  EXPECT_EQ(gAdminDeleteGroup(admin, qa), 100);
  gAdminLogoutRms(admin);
}
