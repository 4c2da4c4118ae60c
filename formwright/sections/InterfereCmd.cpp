/*
 * Puts dialogs in front of the interference check it inherits: execute chooses between the dialog
 * and command-line behaviour, and the overrides supply prompts, settings and results. Values
 * travel by copying members into a dialog before DoModal and back after IDOK.
 */
#include "sections/InterfereCmd.h"

#include "core/ResString.h"
#include "host/DialogRequest.h"
#include "host/ViewZoom.h"
#include "sections/InterfereDialogs.h"

const RxCommandDesc* CQvInterfereCmd::CmdDesc() {
  static const RxCommandDesc desc = {L"CQvInterfereCmd", CQvSubInterfereCmd::CmdDesc()};
  return &desc;
}

int CQvInterfereCmd::execute() {
  const bool dialogRequested = qvedInitDialog(0) != 0;
  if (!isCalledByCommand() || dialogRequested)
    return CQvSubInterfereCmd::execute();
  // A plain base object is run, so its own setPrompts, showResults and openSettings apply and none
  // of the overrides here.
  CQvSubInterfereCmd commandLine;
  return commandLine.execute();
}

void CQvInterfereCmd::setPrompts() {
  m_prompts[0] = loadResString(7238, L"\n选择第一组对象或 [嵌套选择(N)/设置(S)]: ").text();
  m_keywordLists[0] = L"Nested Settings _ Nested Settings";
  m_prompts[1] = loadResString(7239, L"\n选择第二组对象或 [嵌套选择(N)/检查第一组(K)] <检查>: ").text();
  m_keywordLists[1] = L"Nested checK Settings _ Nested checK Settings";
}

int CQvInterfereCmd::showResults() {
  CInterfereCheckDlg dialog(nullptr, resourceHandle());
  dialog.m_set = &m_set;
  dialog.m_highlightPairs = m_highlightPairs;
  dialog.m_zoomToPair = m_zoomToPairs;
  qvedUpdateDisplay();
  // The zoom choice is kept only when the dialog ends with OK.
  if (dialog.DoModal() == IDOK)
    m_zoomToPairs = dialog.m_zoomToPair;
  return RTNORM;
}

void CQvInterfereCmd::openSettings() {
  CInterfereSettingDlg dialog(nullptr, resourceHandle());
  dialog.m_viewportStyle = m_viewportStyle;
  dialog.m_objectStyle = m_objectStyle;
  dialog.m_highlightPairs = m_highlightPairs;
  if (dialog.DoModal() != IDOK)
    return;
  // The colour is not copied back because the settings dialog writes it to the drawing itself.
  m_settingsChanged = true;
  m_viewportStyle = dialog.m_viewportStyle;
  m_objectStyle = dialog.m_objectStyle;
  m_highlightPairs = dialog.m_highlightPairs;
  m_set.setHighlightPairs(m_highlightPairs);
}
