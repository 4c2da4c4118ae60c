// The explorer: a dockable palette of the host whose pane is the explorer
// window (a row of bitmap buttons, the combo box of checked-out projects
// and the project tree), or a comparison's window while one runs. The
// explorer window follows the project manager and the options, and drives
// the periodic refresh with its timer 2.
#pragma once
#include <memory>

#include "explorer/DwxTree.h"
#include "host/PaletteSet.h"
#include "host/UiControls.h"
#include "mfc/CommonControls.h"
#include "mfc/GdiObjects.h"
#include "projects/ClientSettings.h"

class CAutoRefresh;

// What the reference commands ask of the explorer.
class CCollabUi {
public:
  virtual ~CCollabUi() = default;
  virtual void refreshTree() = 0;
};

// The projects combo box: owner-drawn with strings, each item's data its
// project.
class PropertyCombo : public CQvUiComboBox {};

class CExplorerWnd : public CWnd, public CCollabUi, public CProjectMgrReactor, public zorcollab::CConfigReactor {
  DECLARE_DYNAMIC(CExplorerWnd)

public:
  enum : UINT {
    kTree = 5296,
    kProjects = 5277,
    kProjectList = 5286,
    kOptions = 5287,
    kInstantOn = 5284,
    kInstantOff = 5285,
    kGrey = 5288,
    kOwnColours = 5289,
    kCommitAll = 5290,
    kUpdateAll = 5291,
  };
  enum : UINT_PTR { kInstantTimer = 1, kRefreshTimer = 2 };
  enum : UINT { kCommitCommand = 5413, kUpdateCommand = 5412 };

  ~CExplorerWnd() override;

  void projectAdded() override;
  void projectRemoved() override;
  void currentChanging() override;
  void currentChanged() override;
  void configChanged(int mask) override;
  void refreshTree() override;

  CDwxTree& projectTree() { return tree; }
  PropertyCombo& projectsCombo() { return projects; }
  CQvUiThemeBitmapButton& button(UINT id);
  CToolTipCtrl& toolTips() { return tips; }
  CAutoRefresh* autoRefreshing() const { return autoRefresh.get(); }

protected:
  int OnCreate(CREATESTRUCTW* create);
  void OnDestroy();
  void OnSize(UINT type, int cx, int cy);
  void OnTimer(UINT_PTR id);
  bool OnEraseBkgnd(HDC dc);
  bool PreTranslateMessage(MSG* message) override;
  void onProjectChosen();
  void onProjectList();
  void onOptions();
  void onToggleGrey();
  void onCommitAll();
  void onUpdateAll();

  DECLARE_MESSAGE_MAP()

private:
  void sendToRoot(UINT command);
  void showGreyButtons();
  CZorProjectMgr* manager() const;

  CDwxTree tree;
  CFont font;
  CToolTipCtrl tips;
  PropertyCombo projects;
  CQvUiThemeBitmapButton buttons[8];
  std::unique_ptr<CAutoRefresh> autoRefresh;
};

class CExplorerBar : public CQdUiPaletteSet {
  DECLARE_DYNAMIC(CExplorerBar)

public:
  ~CExplorerBar() override;

  // Creates the palette over the frame and puts it where it was docked or
  // floating last time; false when its window cannot be made.
  bool createPalette(CWnd* frame);
  // Shows the comparison's window (true) or the explorer (false); nothing
  // without a comparison window.
  void switchPane(bool showCompare);
  bool PreTranslateMessage(MSG* message) override;

  CExplorerWnd* explorer() const { return explorerWnd.get(); }
  CWnd* compareWnd = nullptr;

protected:
  int OnCreate(CREATESTRUCTW* create);
  void OnDestroy();
  void OnSize(UINT type, int cx, int cy);

  DECLARE_MESSAGE_MAP()

private:
  std::unique_ptr<CExplorerWnd> explorerWnd;
};
