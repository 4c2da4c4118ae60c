// The change list's check propagation for commits and reverts: one table
// of entries, the row the user checks or unchecks, and what is checked
// afterwards.
#include <map>
#include <set>

#include "CollabFixture.h"
#include "core/ResourceScope.h"
#include "explorer/IconList.h"
#include "explorer/ListList.h"
#include "mfc/DialogDriver.h"

namespace {

// The commit dialog's template hosts the list and the select-all box.
class ChangeList : public CollabFixture {
protected:
  void open(bool commit, const ChangeEntries& changes) {
    // The list is given a pointer to the entries, so they are copied into the fixture to outlive
    // the call.
    entries = changes;
    scope = std::make_unique<zorcollab::CResourceScope>();
    // Created after the resource scope, so that the template is looked up while the scope is
    // active.
    host = std::make_unique<CDialog>(5265);
    ASSERT_TRUE(host->Create(5265));
    list = std::make_unique<CListList>(&icons);
    ASSERT_TRUE(list->SubclassDlgItem(5292, host.get()));
    list->fill(commit, &entries);
  }
  void TearDown() override {
    // Taken down in the reverse of open: the list lets go of its control before the window is
    // destroyed, and the resource scope goes last.
    list.reset();
    if (host)
      host->DestroyWindow();
    host.reset();
    scope.reset();
    CollabFixture::TearDown();
  }
  // Rows are sorted and may leave entries out, so a row is matched through its item data, an index
  // into entries. Returns -1 for a path that has no row.
  int rowOf(const std::wstring& path) const {
    for (int row = 0; row < list->GetItemCount(); ++row)
      if (entries[static_cast<unsigned>(list->GetItemData(row))].path == path)
        return row;
    return -1;
  }
  std::set<std::wstring> checkedPaths() const {
    std::set<std::wstring> paths;
    for (int row = 0; row < list->GetItemCount(); ++row)
      if (list->GetCheck(row))
        paths.insert(entries[static_cast<unsigned>(list->GetItemData(row))].path);
    return paths;
  }
  void click(const std::wstring& path) { qvmfc::clickListCheck(*host, L"5292", rowOf(path)); }

  ChangeEntries entries;
  CIconList icons;
  std::unique_ptr<zorcollab::CResourceScope> scope;
  std::unique_ptr<CDialog> host;
  std::unique_ptr<CListList> list;
};

// A path ending in a slash is marked as a folder: entry(kChangeAdded, L"a/") carries both the
// added and the folder flag. The path must not be empty, because its last character is read.
ChangeEntry entry(int flags, const wchar_t* path, const wchar_t* oldPath = L"") {
  return ChangeEntry{flags | (path[wcslen(path) - 1] == L'/' ? kChangeFolder : 0), oldPath, path};
}

TEST_F(ChangeList, ChecksFollowTheRulesOfCommitsAndReverts) {
  const ChangeEntries nested = {entry(kChangeAdded, L"a/"), entry(kChangeAdded, L"a/b/"),
                                entry(kChangeAdded, L"a/b/f.dwx"), entry(kChangeModified, L"m.dwx")};
  const ChangeEntries deleted = {entry(kChangeDeleted, L"d/"), entry(kChangeDeleted, L"d/x.dwx"),
                                 entry(kChangeDeleted, L"d/y.dwx")};
  // Holds a moved folder, a file moved with it, a file only modified in the new folder, and a
  // deletion left under the old one.
  const ChangeEntries moved = {entry(kChangeMoved, L"n/", L"o/"), entry(kChangeMoved, L"n/f.dwx", L"o/f.dwx"),
                               entry(kChangeModified, L"n/g.dwx"), entry(kChangeDeleted, L"o/h.dwx")};
  const ChangeEntries conflicted = {entry(kChangeConflicted, L"c/"), entry(kChangeConflicted, L"c/x.dwx"),
                                    entry(kChangeModified, L"c/y.dwx"), entry(kChangeModified, L"z.dwx")};
  // The rows start all checked or all unchecked, so the single click unchecks or checks the named
  // row, and checked lists the whole state that must follow.
  const struct {
    const char* rule;
    bool commit;
    const ChangeEntries* changes;
    bool allChecked;  // how the rows start
    const wchar_t* clicked;
    std::set<std::wstring> checked;
  } cases[] = {
      {"a file in new folders brings them", true, &nested, false, L"a/b/f.dwx", {L"a/", L"a/b/", L"a/b/f.dwx"}},
      {"a new folder takes what is under it", true, &nested, true, L"a/", {L"m.dwx"}},
      {"a deleted file takes its deleted folder", true, &deleted, true, L"d/y.dwx", {L"d/x.dwx"}},
      {"a deleted folder brings what is under it", true, &deleted, false, L"d/", {L"d/", L"d/x.dwx", L"d/y.dwx"}},
      {"a file in a moved folder brings it and the old folder's rows", true, &moved, false, L"n/f.dwx",
       {L"n/", L"n/f.dwx", L"o/h.dwx"}},
      {"a modified file goes alone", true, &moved, true, L"n/g.dwx", {L"n/", L"n/f.dwx", L"o/h.dwx"}},
      {"reverting a new file keeps its new folders", false, &nested, true, L"a/b/f.dwx", {L"m.dwx"}},
      {"a conflicted file takes its conflicted folder and all in it", false, &conflicted, true, L"c/x.dwx",
       {L"z.dwx"}},
      {"reverting a deleted file brings its deleted folder", false, &deleted, false, L"d/x.dwx", {L"d/", L"d/x.dwx"}},
  };
  // Each case gets a fresh list and window. In the conflict case, unchecking c/x.dwx also clears
  // c/ and the merely modified c/y.dwx, which leaves z.dwx.
  for (const auto& c : cases) {
    open(c.commit, *c.changes);
    list->setAllChecks(c.allChecked);
    click(c.clicked);
    EXPECT_EQ(checkedPaths(), c.checked) << c.rule;
    list.reset();
    host->DestroyWindow();
  }
}

TEST_F(ChangeList, SelectedRowsFollowTheRowClickedAndTheBoxShowsTheMix) {
  open(true, {entry(kChangeModified, L"a.dwx"), entry(kChangeModified, L"b.dwx"), entry(kChangeModified, L"c.dwx")});
  qvmfc::clickListItem(*host, L"5292", 0, 1);
  // The control key adds the second row to the selection instead of replacing the first.
  qvmfc::clickListItem(*host, L"5292", 1, 1, MK_CONTROL);
  // Clicking the check of one selected row changes both. The rows begin checked, so only c.dwx
  // remains and the select-all box shows the mixed state.
  click(L"a.dwx");
  EXPECT_EQ(checkedPaths(), std::set<std::wstring>{L"c.dwx"}) << "both selected rows go";
  EXPECT_EQ(host->IsDlgButtonChecked(5293), static_cast<UINT>(BST_INDETERMINATE));
  // c.dwx is outside the selection, so it changes alone; with nothing left checked the box is
  // cleared.
  click(L"c.dwx");
  EXPECT_EQ(host->IsDlgButtonChecked(5293), static_cast<UINT>(BST_UNCHECKED));
}

TEST_F(ChangeList, RowsAreOrderedByOldPathAndConflictsLeftOutOfCommits) {
  // The moved file sorts by its old path z.dwx, which puts it after m.dwx although its new name is
  // a.dwx. The conflicted entry gets no row, so three of the four remain.
  open(true, {entry(kChangeModified, L"m.dwx"), entry(kChangeMoved, L"a.dwx", L"z.dwx"),
              entry(kChangeConflicted, L"c.dwx"), entry(kChangeAdded, L"b.dwx")});
  ASSERT_EQ(list->GetItemCount(), 3);
  EXPECT_EQ(list->GetItemText(0, 0), L"b.dwx");
  EXPECT_EQ(list->GetItemText(1, 0), L"m.dwx");
  EXPECT_EQ(list->GetItemText(2, 0), L"a.dwx (z.dwx)");
  EXPECT_EQ(list->GetItemText(2, 1), L"重命名");
  EXPECT_EQ(list->GetItemText(0, 1), L"新增");
}

}  // namespace
