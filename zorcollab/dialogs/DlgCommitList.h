// The commit dialog: the changed files of a project with check boxes and
// the log message. OK means a message (trimmed, not empty) and at least
// one checked entry; the message box above and the list below share a
// splitter whose position the dialog remembers.
#pragma once
#include <string>
#include <vector>

#include "core/AcUiDialogEx.h"
#include "explorer/ListList.h"
#include "mfc/Controls.h"
#include "mfc/Splitter.h"

// The dialog's splitter: pane borders not drawn, bars in the splitter's
// colour, and the dialog laid out again after a drag.
class CSplitterWndEx2 : public CSplitterWndEx {
public:
  void OnDrawSplitter(CDC* dc, ESplitType type, const RECT& rect) override;
  void StopTracking(bool accept) override;
};

// A pane that shows its caption as a frame title and hands the commands
// it gets to the dialog.
class CDummyPane : public CButton {
  DECLARE_DYNCREATE(CDummyPane)

protected:
  bool PreCreateWindow(CREATESTRUCTW& cs) override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override { delete this; }
};

class CDlgCommitList : public CAcUiDialogEx {
public:
  enum : UINT { kTemplateId = 5265, kMessageEdit = 5282, kList = 5292, kSelectAll = 5293 };

  CDlgCommitList(ChangeEntries* changes, CIconList* icons);

  ChangeEntries* entries;
  std::wstring message;
  std::vector<int> selection;

  // Lays the dialog out for a client size (called on every size change).
  void layOut(int width, int height);

protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnSize(UINT type, int width, int height);
  void OnDestroy();
  void OnGetMinMaxInfo(MINMAXINFO* info);
  void onSelectAll();

  CEdit messageEdit;
  CListList list;
  CSplitterWndEx2 splitter;

  struct Margins {
    int gapRight = 0;
    int gapLeft = 0;
    int gapBottom = 0;
    int gapTop = 0;
  } margins;

  DECLARE_MESSAGE_MAP()
};

// Asks for one name (a new drawing, folder or rule file) with the last ten
// names entered for the same purpose. OK means a trimmed name that is not
// empty, holds none of \ < > / ? " : ; * | , = ` and is more than dots.
class CDlgInput : public CAcUiDialogEx {
public:
  enum : UINT { kTemplateId = 5264, kNameCombo = 5281 };

  // The purpose ("DWX", "Folder", "DRF") names the dialog and its history.
  explicit CDlgInput(const std::wstring& purpose);

  std::wstring title;
  std::wstring value;

  // The text of the error for a name, 0 when it is taken.
  static int nameError(const std::wstring& name);

protected:
  bool OnInitDialog() override;
  void OnOK() override;

  CComboBox names;
};
