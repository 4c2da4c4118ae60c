// Dialogs from templates (res/DialogTemplate.h), run headless. Create
// makes a modeless dialog: the template's window and controls, then
// WM_INITDIALOG (when OnInitDialog answers true, the focus goes to the
// first tab stop). DoModal creates it, disables its parent, shows it and
// runs its modal loop (mfc/Wnd.h), where the dialog driver
// (mfc/DialogDriver.h) acts as the user would; the dialog ends when a
// handler calls EndDialog.
//
// Templates are looked up in the resources given to the constructor, else
// in the current resource module, then along the extension-module chain
// (mfc/ExtensionModule.h).
#pragma once
#include <string>
#include <vector>

#include "mfc/Wnd.h"

class QVMFC_API CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr, HINSTANCE resources = nullptr);

  // A modeless dialog; false when the template is missing or the window
  // cannot be made.
  virtual bool Create(UINT templateId, CWnd* parent = nullptr);
  // IDOK, IDCANCEL or what EndDialog was given; -1 when the template is
  // missing.
  virtual INT_PTR DoModal();
  void EndDialog(INT_PTR result);
  UINT GetTemplateId() const { return m_nIDTemplate; }
  bool IsEnded() const { return m_ended; }

  // The dialog's own keyboard handling (IsDialogMessageW) for input
  // messages of its window and its controls.
  bool PreTranslateMessage(MSG* message) override;

  // For the dialog drivers: the names a driver may be registered under
  // (the run-time class name by default), and the control a driver means
  // by a name (none by default).
  virtual std::vector<std::wstring> GetDriverNames() const;
  virtual CWnd* GetDriverControl(const std::wstring& name);
  // The window of the control a driver names (GetDriverControl's by
  // default): a dialog may name windows that no object holds.
  virtual HWND GetDriverControlWindow(const std::wstring& name);

protected:
  // Binds the controls through DoDataExchange.
  virtual bool OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  LRESULT HandleInitDialog(WPARAM, LPARAM);

  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;
  HINSTANCE m_resources;

private:
  INT_PTR m_result = -1;
  bool m_ended = false;

  DECLARE_MESSAGE_MAP()
};
