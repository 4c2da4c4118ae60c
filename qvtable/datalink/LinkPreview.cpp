/*
 * Keeps one table entity built from a link and decides whether a dialog shows it, a "no preview"
 * text or a "too large" text. A dialog calls open first, then one of the two refresh methods after
 * changes, and close at the end to store the on/off state. Building is put off while the table is
 * still current: a refresh rebuilds when there is no table, when forced, or when the file's time
 * stamp differs from the one kept in m_stamp.
 */
#include "datalink/LinkPreview.h"

#include "core/ResText.h"
#include "datalink/DataLinkInfo.h"
#include "host/UiDialog.h"
#include "util/DialogLayout.h"
#include "util/TextTools.h"
#include "win/Controls.h"

namespace {

// For a link kept by file name only: the file has a name; otherwise it is
// there.
bool fileUsable(const SDataLinkInfo& record) {
  return record.pathType == SDataLinkInfo::kFileNameOnly ? !record.filePath.isEmpty() : record.fileExists();
}

}  // namespace

void CDataLinkPreview::open(CQdUiDialog& dialog) {
  // The view may be attached just once, so a second open skips this and only reads the setting
  // again.
  if (!m_view.m_hWnd)
    m_view.SubclassDlgItem(static_cast<UINT>(m_ids.view), &dialog);
  int stored = m_state;
  TableCmdUtil::syncPreviewSetting(&dialog, stored);
  // Any stored value other than 1 counts as off, which keeps m_state at 0 or 1.
  m_state = stored == 1 ? 1 : 0;
  dialog.CheckDlgButton(m_ids.check, m_state ? BST_CHECKED : BST_UNCHECKED);
}

void CDataLinkPreview::close(CQdUiDialog& dialog) {
  dialog.SetDialogData(L"Preview", static_cast<DWORD>(m_state));
}

OdString CDataLinkPreview::toolTipText() {
  return tableText(10302, L"Displays a preview of the linked data as it would appear in the drawing table. When a data "
                          L"link is not currently selected then no preview is displayed.");
}

// The three controls share one place in the dialog's logic: callers pass true for exactly one of
// them.
void CDataLinkPreview::show(CQdUiDialog& dialog, bool view, bool noPreview, bool tooLarge) {
  TableCmdUtil::showDlgItem(&dialog, m_ids.view, view);
  TableCmdUtil::showDlgItem(&dialog, m_ids.noPreview, noPreview);
  TableCmdUtil::showDlgItem(&dialog, m_ids.tooLarge, tooLarge);
}

void CDataLinkPreview::hide(CQdUiDialog& dialog) {
  TableCmdUtil::showDlgItem(&dialog, m_ids.view, false);
  m_expanded = false;
}

// Also hands back the current stamp in `now`, which build then stores. An empty stamp on either
// side, before the first build or for an unreadable file, counts as unchanged.
bool CDataLinkPreview::fileChanged(const SDataLinkInfo& record, OdString& now) const {
  TableCmdUtil::getFileTimeStamp(TableCmdUtil::getDataLinkFullPath(record).c_str(), now);
  return !m_stamp.isEmpty() && !now.isEmpty() && m_stamp.iCompare(now) != 0;
}

void CDataLinkPreview::build(const SDataLinkInfo& record, const OdString& stamp) {
  m_stamp = stamp;
  OdDbEntity* made = nullptr;
  // The pointer starts as null, so if createTable makes nothing, m_table ends up empty and the
  // callers' tests of it catch that.
  record.createTable(made, false);
  m_table.reset(made);
  ++m_builds;
}

void CDataLinkPreview::refreshForManager(CQdUiDialog& dialog, SDataLinkInfo& record, bool force) {
  if (!record.isReady()) {
    record.loadSheetInfo();
    m_table.reset();
  }
  const bool usable = record.isReady() && record.fileExists();
  m_expanded = m_state && record.isReady() && fileUsable(record);
  if (!m_state || !usable) {
    show(dialog, false, true, false);
    return;
  }
  show(dialog, true, false, false);
  // The view lets go of the old entity before build can replace it; the current one is handed back
  // at the end.
  m_view.setPreviewEntity(nullptr);
  OdString now;
  const bool changed = fileChanged(record, now);
  if (!m_table || force || changed) {
    m_stamp = now;
    if (record.isLargeRange()) {
      show(dialog, false, false, true);
      return;
    }
    build(record, now);
  }
  if (m_table)
    m_view.setPreviewEntity(m_table.get());
}

// Takes the dialog's change flag by reference as a further reason to rebuild and clears it once
// the rebuild starts. With the preview off it returns before loading any sheet data, and the flag
// stays set for later.
void CDataLinkPreview::refreshForLinkDialog(CQdUiDialog& dialog, SDataLinkInfo& record, bool force,
                                            bool& optionsChanged) {
  if (!m_state) {
    show(dialog, false, true, false);
    m_expanded = false;
    return;
  }
  if (!record.isReady()) {
    record.loadSheetInfo();
    m_table.reset();
  }
  m_expanded = false;
  if (record.pathType == SDataLinkInfo::kFileNameOnly) {
    // A link kept by file name is found beside the drawing: a file in
    // another folder would not be the one the drawing later reads.
    const OdString drawing = TableCmdUtil::getDrawingFileName();
    if (!TableCmdUtil::isDrawingSaved()) {
      show(dialog, false, true, false);
      return;
    }
    const OdString linked = TableCmdUtil::getDataLinkFullPath(record);
    // The folders are compared only when both files exist; an empty folder or a different one ends
    // in the "no preview" text.
    if (TableCmdUtil::pathExists(linked) && TableCmdUtil::pathExists(drawing)) {
      OdString linkedFolder, drawingFolder, name;
      TableCmdUtil::splitFilePath(linked, linkedFolder, name);
      TableCmdUtil::splitFilePath(drawing, drawingFolder, name);
      if (linkedFolder.isEmpty() || drawingFolder.isEmpty() || linkedFolder.iCompare(drawingFolder) != 0) {
        show(dialog, false, true, false);
        return;
      }
    }
  }
  if (!record.isReady()) {
    show(dialog, false, true, false);
    return;
  }
  show(dialog, true, false, false);
  m_expanded = true;
  m_view.setPreviewEntity(nullptr);
  OdString now;
  const bool changed = fileChanged(record, now);
  // Tested before the rebuild, so optionsChanged survives a range that is too large and the next
  // smaller range is built afresh.
  if (record.isLargeRange()) {
    show(dialog, false, false, true);
    return;
  }
  if (!m_table || force || optionsChanged || changed) {
    optionsChanged = false;
    build(record, now);
  }
  if (m_table)
    m_view.setPreviewEntity(m_table.get());
  else
    show(dialog, false, true, false);
}

// Only records the choice; the caller has to refresh for it to show, and close stores it.
void CDataLinkPreview::takeCheckState(CQdUiDialog& dialog) {
  m_state = dialog.IsDlgButtonChecked(m_ids.check) == BST_CHECKED ? 1 : 0;
}
