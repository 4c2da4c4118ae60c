// Dialogs from templates (res/DialogTemplate.h), run headless: DoModal
// builds the dialog and its controls, initialises it, paints it, then asks
// the dialog driver (mfc/DialogDriver.h) to act as the user would. The
// dialog ends when a handler calls EndDialog; a dialog still open when its
// driver returns is cancelled.
#pragma once
#include "mfc/Wnd.h"

class QVMFC_API CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

public:
  // The template is looked up in `resources`, else in the resource module
  // current when DoModal runs.
  explicit CDialog(UINT templateId, CWnd* parent = nullptr, HINSTANCE resources = nullptr);

  // IDOK, IDCANCEL or what EndDialog was given; -1 when the template is
  // missing.
  virtual INT_PTR DoModal();
  void EndDialog(INT_PTR result);
  UINT GetTemplateId() const { return m_nIDTemplate; }
  bool IsEnded() const { return m_ended; }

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
