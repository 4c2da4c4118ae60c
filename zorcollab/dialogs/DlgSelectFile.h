// The file chooser of the explorer: the current project's folders and the
// files of one extension as a tree; OK hands back the chosen file's project
// path. Folders that hold no such file are not shown.
#pragma once
#include <memory>
#include <string>

#include "core/AcUiDialogEx.h"
#include "mfc/Controls.h"

class CIconList;

class CDlgSelectFile : public CAcUiDialogEx {
public:
  enum : UINT { kTemplateId = 5268, kTree = 5296 };

  CDlgSelectFile();
  ~CDlgSelectFile() override;

  // The window text when not empty.
  std::wstring title;
  // The wanted extension with its dot (".dwx"); empty for every file.
  std::wstring extension;
  // The chosen file's project path, set by OK.
  std::wstring result;

protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnDestroy();
  void OnGetMinMaxInfo(MINMAXINFO* info);
  void onItemExpanded(NMHDR* header, LRESULT* result);
  void onDoubleClick(NMHDR* header, LRESULT* result);

  DECLARE_MESSAGE_MAP()

private:
  void fill(HTREEITEM folder);
  void prune(HTREEITEM folder);
  std::wstring pathOf(HTREEITEM item) const;
  bool isWanted(const std::wstring& path) const;
  void updateImage(HTREEITEM item);
  // The caret item when it is a file of the wanted extension, else null.
  HTREEITEM chosenFile() const;

  CTreeCtrl tree;
  std::unique_ptr<CIconList> icons;
};
