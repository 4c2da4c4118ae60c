// Tabbed dialogs of the host: a main dialog holds pages, each a child
// dialog (its template has WS_CHILD) shown while its tab is active. Modules
// add pages to the host's tabbed dialogs through the tab-extension
// interface that the host hands them with application message 14 when such
// a dialog starts; message 15 follows when it has ended (the pages'
// windows are gone by then).
//
// The host's options dialog ("OptionsDialog", the OPTIONS command; +OPTIONS
// asks for the tab to show first) has the host's own pages, then the
// modules' pages in the order they were added, and OK, Cancel, Apply
// (control 42006, enabled while a page is dirty) and Help. OK and Apply
// tell every page (OnMainDialogOK, OnMainDialogApply); Cancel tells them
// OnMainDialogCancel.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/UiDialog.h"

#define QVUI_OPTIONS_APPLY 42006

class QVHOST_API CQdUiTabChildDialog : public CQdUiDialog {
  DECLARE_DYNAMIC(CQdUiTabChildDialog)

public:
  using CQdUiDialog::CQdUiDialog;

  // Marks the page changed (or not); a dirty page enables the main
  // dialog's Apply button.
  void SetDirty(bool dirty = true);
  bool IsDirty() const { return m_dirty; }
  // The tabbed dialog holding the page, or null.
  CWnd* GetMainDialog() const;

  virtual void OnTabActivation(bool) {}
  virtual void OnMainDialogOK() {}
  virtual void OnMainDialogCancel() {}
  virtual void OnMainDialogApply() {}
  virtual void OnMainDialogHelp() {}

private:
  bool m_dirty = false;
};

class QVHOST_API CQvUiTabChildDialog : public CQdUiTabChildDialog {
  DECLARE_DYNAMIC(CQvUiTabChildDialog)

public:
  using CQdUiTabChildDialog::CQdUiTabChildDialog;
};

// What a module may do with a tabbed dialog that is starting.
class QVHOST_API CQvUiTabExtensionManager {
public:
  explicit CQvUiTabExtensionManager(std::wstring dialogName) : m_dialogName(std::move(dialogName)) {}
  virtual ~CQvUiTabExtensionManager() = default;

  const wchar_t* GetDialogName() const { return m_dialogName.c_str(); }
  // Adds a page made from the template of the resource module; the caller
  // keeps the page object, which must outlive the dialog. False for a
  // null page.
  virtual bool AddTab(HINSTANCE resources, UINT templateId, const wchar_t* title, CQdUiTabChildDialog* page);

  struct Tab {
    HINSTANCE resources;
    UINT templateId;
    std::wstring title;
    CQdUiTabChildDialog* page;
  };
  const std::vector<Tab>& tabs() const { return m_tabs; }

private:
  std::wstring m_dialogName;
  std::vector<Tab> m_tabs;
};

// The host's options dialog.
class QVHOST_API CQvOptionsDialog : public CQvUiDialog {
  DECLARE_DYNAMIC(CQvOptionsDialog)

public:
  enum : UINT { kTemplateId = 42000, kPageTemplateId = 42001, kHelpId = 9 };
  static const wchar_t* const kHostPageTitles[];
  static const int kHostPageCount;

  explicit CQvOptionsDialog(int startTab = 0);
  ~CQvOptionsDialog() override;

  int GetTabCount() const { return static_cast<int>(m_pages.size()); }
  int GetActiveTab() const { return m_active; }
  std::wstring GetTabTitle(int tab) const;
  CQdUiTabChildDialog* GetPage(int tab) const;
  // False for a tab that is not there.
  bool SetActiveTab(int tab);

  // Drivers reach the active page's controls (by id) before the dialog's.
  HWND GetDriverControlWindow(const std::wstring& name) override;

  // Called by a page that became dirty.
  void OnPageDirty();

protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnApply();
  void OnHelp();

private:
  struct Page {
    std::wstring title;
    CQdUiTabChildDialog* page;
  };
  int m_startTab;
  int m_active = -1;
  CQvUiTabExtensionManager m_extension{L"OptionsDialog"};
  std::vector<std::unique_ptr<CQdUiTabChildDialog>> m_hostPages;
  std::vector<Page> m_pages;

  DECLARE_MESSAGE_MAP()
};

// Runs the options dialog at the tab (out of range: the first), with the
// modules' messages 14 and 15 around it; IDOK or IDCANCEL.
QVHOST_API INT_PTR qvhostRunOptionsDialog(int startTab);
