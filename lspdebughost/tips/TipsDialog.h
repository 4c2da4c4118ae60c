// The dialog that tells why the editor could not be brought up: in mode 1
// Visual Studio Code is not installed (with a link to its download page),
// in mode 2 the extension package is missing or cannot be unpacked.
#pragma once
#include <string>

#include "sharedkit/QvUiCmdDialog.h"
#include "tips/TextStatic.h"

class CQvdlgTips : public CQvUiCmdDialog, public CQvTextListenerForStatic {
  DECLARE_DYNAMIC(CQvdlgTips)

public:
  CQvdlgTips(CWnd* parent, HINSTANCE resources, int mode);

  // "OpenUrl" opens the address with the shell; the dialog stays.
  void onTextAction(const std::wstring& action, const std::wstring& value) override;

  CButton okButton;
  CStatic plainStatic;
  CQvCStatic messageStatic;
  CQvCStatic linkStatic;

protected:
  void DoDataExchange(CDataExchange* exchange) override;
  bool OnInitDialog() override;
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);

private:
  void layoutEditorMissing(const CRect& window);
  void layoutPackageMissing(const CRect& window);
  void placeOkButton(const CRect& window);

  int mode;
  std::wstring message;

  DECLARE_MESSAGE_MAP()
};

// The editor's download page, which the dialog links to.
extern const wchar_t kEditorDownloadPage[];

// Shows the dialog modally over the host's main window; its result.
INT_PTR showEditorTips(int mode);
