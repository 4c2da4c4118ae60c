/*
 * A file dialog answered by a driver instead of a user. DoModal clears the last answer and calls
 * the driver, which picks files through chooseFiles; that call marks the answer accepted and ends
 * the dialog.
 */
#include "host/NavDialog.h"

#include "mfc/DialogDriver.h"

IMPLEMENT_DYNAMIC(CQvUiNavDialog, CQvUiDialog)

CQvUiNavDialog::CQvUiNavDialog(const std::wstring& caption, std::vector<CNavFilter> filters, int defaultFilter,
                               const std::wstring& initialFolder, const std::wstring& initialName, bool forOpen,
                               bool confirmReplace, CWnd* parent)
    : CQvUiDialog(0, parent),
      m_caption(caption),
      m_filters(std::move(filters)),
      m_defaultFilter(defaultFilter),
      m_initialFolder(initialFolder),
      m_initialName(initialName),
      m_forOpen(forOpen),
      m_confirmReplace(confirmReplace),
      m_filter(defaultFilter) {}

void CQvUiNavDialog::chooseFiles(std::vector<std::wstring> paths, int filter) {
  m_chosen = std::move(paths);
  // A filter index out of range leaves the current filter as it was.
  if (filter >= 0 && filter < static_cast<int>(m_filters.size()))
    m_filter = filter;
  m_accepted = true;
  EndDialog(IDOK);
}

// The dialog has no template of its own: its driver is all there is to it.
INT_PTR CQvUiNavDialog::DoModal() {
  m_accepted = false;
  m_chosen.clear();
  m_filter = m_defaultFilter;
  qvmfc::DialogDriver driver = qvmfc::findDialogDriver(*this);
  if (driver)
    driver(*this);
  // With no driver, or one that returned without ending the dialog, a notice is given and the
  // dialog is cancelled, so DoModal always returns.
  if (!IsEnded()) {
    qvmfc::notice(qvmfc::abandonedLoopNotice(*this, static_cast<bool>(driver)));
    EndDialog(IDCANCEL);
  }
  // Goes by chooseFiles having run, not by the code given to EndDialog.
  return m_accepted ? IDOK : IDCANCEL;
}
