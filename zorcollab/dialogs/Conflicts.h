// Conflicts between the working copy and the server (index conflicts an
// update left): analysed below a path, then resolved all one way (keep
// the server's state, or the local one) or row by row in the conflict
// list, and applied through the command facade.
#pragma once
#include <memory>
#include <string>

#include "core/AcUiDialogEx.h"
#include "explorer/IconList.h"
#include "mfc/CommonControls.h"
#include "mfc/Controls.h"
#include "zor/conflict.h"

// The whole flow: true when the resolution ran and succeeded, or when
// there was nothing to resolve.
bool resolveConflicts(const std::wstring& workDir, const std::wstring& path);

// One row per conflict: path, type, the chosen solution (a drop-down over
// the selected rows changes it) and a details cell.
class CConflictList : public CListCtrl {
public:
  enum : UINT { kDropDownId = 2025 };
  enum : int { kPathColumn = 0, kTypeColumn = 1, kActionColumn = 2, kDetailsColumn = 3 };

  CConflictList();

  void setAnalysis(gConflictAnalysis* conflicts);
  // Opens the drop-down over the row's action cell, the solution shared by
  // the selected rows chosen in it (none when they differ).
  void openDropDown(int row);
  // Gives every selected row the solution of the drop-down's entry.
  void applySolution(int entry);
  bool dropDownVisible() const;
  void hideDropDown();

  gConflictAnalysis* analysis = nullptr;
  std::unique_ptr<CComboBox> dropDown;
  CIconList icons;
  int hoveredRow = -1;
  int pressedRow = -1;

protected:
  void DrawItem(DRAWITEMSTRUCT* item) override;
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  bool OnSetCursor(CWnd* window, UINT hit, UINT message);
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  void showDetails(int row);

  DECLARE_MESSAGE_MAP()
};

class CConflictResolveDlg : public CAcUiDialogEx {
public:
  enum : UINT { kTemplateId = 130, kPathLabel = 2001, kList = 2002 };

  CConflictResolveDlg(const std::wstring& path, gConflictAnalysis* analysis);

  std::wstring path;
  gConflictAnalysis* analysis;
  CConflictList list;

  bool PreTranslateMessage(MSG* message) override;

protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* exchange) override;
};

// The two sides of one conflict: the server's items on the left, the
// local ones on the right, with a splitter between.
class CConflictDetailDlg : public CAcUiDialogEx {
public:
  enum : UINT {
    kTemplateId = 131,
    kPathLabel = 2003,
    kTypeLabel = 2004,
    kTheirsList = 2005,
    kOursList = 2006,
    kRightLabel = 2007,
    kLeftLabel = 2008
  };

  explicit CConflictDetailDlg(gConflictNode* node);

  gConflictNode* node;
  CListCtrl theirs;
  CListCtrl ours;
  CIconList icons;
  bool dragging = false;

  // Splits the lists at the pointer, 3 pixels to either side.
  void splitAt(int x);

protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* exchange) override;
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  RECT gap() const;

  DECLARE_MESSAGE_MAP()
};
