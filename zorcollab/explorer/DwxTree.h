// The project tree: the current project's folders and files as the project
// lists them, placeholders for what exists only on the server, and under
// each collaborative drawing the reference drawings attached in it. Each
// item shows its version-control state by its image. The tree keeps the
// three sets of remote changes the periodic refresh reports and hands
// every command on its selection to its operations object.
#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "explorer/MultiSelTree.h"
#include "projects/ProjectMgr.h"

class CExplorerOps;
class CIconList;
class IRefMgr;
struct TreeMenuContext;

// Orders paths and names as the user's locale does, ignoring case.
struct CollateLess {
  bool operator()(const std::wstring& a, const std::wstring& b) const;
};
typedef std::set<std::wstring, CollateLess> PathSet;

// The three sets a refresh reports, in this order.
struct RemoteChanges {
  PathSet modified;
  PathSet deleted;
  PathSet added;
};

class CDwxTree : public CMultiSelTree, public CProjectMgrReactor {
  DECLARE_DYNAMIC(CDwxTree)

public:
  enum : UINT {
    kRemoteChangesMessage = 5432,
    kFileChangedMessage = 5425,
    kDrawingChangedMessage = 5435,
    kFirstCommand = 5400,
    kLastCommand = 5500,
  };

  CDwxTree();
  ~CDwxTree() override;

  void currentChanging() override;
  void currentChanged() override;

  // Re-lists the item's children (null: the whole tree).
  void refreshItem(HTREEITEM item);
  HTREEITEM findItem(const std::wstring& path) const;
  void insertRemoteItem(const std::wstring& path);
  void updateIcon(HTREEITEM item);
  void setExpanded(HTREEITEM item, bool expand);
  void refreshReferences(HTREEITEM item);

  int flagsOf(HTREEITEM item) const;
  bool isRoot(HTREEITEM item) const { return item && item == GetRootItem(); }
  CExplorerOps* operations() const { return ops.get(); }
  CIconList* iconList() const { return icons.get(); }
  CZorProjectMgr* projectManager() const { return projects; }
  CZORProject* shownProject() const;
  const RemoteChanges& remoteChanges() const { return remote; }
  // What asks the user to update, when a refresh brought news (the
  // status-bar prompt).
  std::function<void()> updatePrompt;
  // The reference path of a reference item ("|" before each name, outermost
  // first) and the drawing item that holds it.
  std::wstring referencePath(HTREEITEM item, HTREEITEM* drawing = nullptr) const;

protected:
  bool canBeginDrag() override;
  void dropItems(bool besideTarget) override;
  bool canDropOn(HTREEITEM item) override;
  void onItemExpanded(HTREEITEM item) override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool PreTranslateMessage(MSG* message) override;
  void PreSubclassWindow() override;

  void OnDestroy();
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnContextMenu(CWnd* window, CPoint point);
  LRESULT OnRemoteChanges(WPARAM wParam, LPARAM lParam);
  LRESULT OnFileChanged(WPARAM wParam, LPARAM lParam);
  LRESULT OnDrawingChanged(WPARAM wParam, LPARAM lParam);
  void OnBeginLabelEdit(NMHDR* header, LRESULT* result);
  void OnEndLabelEdit(NMHDR* header, LRESULT* result);

  DECLARE_MESSAGE_MAP()

private:
  HTREEITEM insertSorted(HTREEITEM parent, const std::wstring& name, int flags);
  void syncReferences(HTREEITEM item, IRefMgr* references);
  std::wstring schemeName() const;
  bool applyRemoteSet(PathSet& mine, const PathSet& reported, int which);
  // What the context menu of the items depends on.
  TreeMenuContext menuContext(const std::vector<HTREEITEM>& items) const;
  // The record of a reference item in the drawing the user works in.
  void describeReference(HTREEITEM item, TreeMenuContext& context) const;

  CZorProjectMgr* projects = nullptr;
  std::unique_ptr<CExplorerOps> ops;
  std::unique_ptr<CIconList> icons;
  RemoteChanges remote;
};
