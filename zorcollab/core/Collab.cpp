/*
 * Opens the plug-in's surroundings on request: the explorer palette, the admin program, the help
 * file and the host's options dialog. Each operation first checks what it depends on and quietly
 * does nothing when that is absent. The options page is reached by a menu macro built from the
 * page index that the load sequence stored in the shared object.
 */
#include "core/Collab.h"

#include <string>

#include "core/ResText.h"
#include "explorer/ExplorerBar.h"
#include "host/Applications.h"
#include "host/DocManager.h"
#include "host/ResBuf.h"
#include "host/SysVars.h"
#include "host/TvSystem.h"
#include "host/UiDialog.h"
#include "mfc/DialogDriver.h"
#include "win/Shell.h"
#include "zor/error.h"
#include "zor/path.h"

// Built on the first call and kept until the process ends.
CCollab& theCollab() {
  static CCollab collab;
  return collab;
}

void CCollab::showExplorer() {
  if (!explorerBar || !explorerBar->m_hWnd)
    return;
  explorerBar->setVisible(true);
  if (CWnd* frame = qvedGetQvadFrame())
    frame->Invalidate();
}

void CCollab::hideExplorer() {
  if (!explorerBar || !explorerBar->m_hWnd || !explorerBar->IsWindowVisible())
    return;
  explorerBar->setVisible(false);
  if (CWnd* frame = qvedGetQvadFrame())
    frame->Invalidate();
}

void CCollab::runAdmin() {
  wchar_t path[1024] = L"";
  if (!gPathGetBin(path) || !gPathAppend(path, L"zoradmin.exe"))
    return;
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // The shell shows no error box of its own, so a failed start is reported below.
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpFile = path;
  info.nShow = SW_SHOW;
  if (ShellExecuteExW(&info))
    return;
  gRaiseWinErr(GetLastError(), L"%s", zorcollab::resText(2334, L"").c_str());
  const wchar_t* detail = gErrorDetail();
  AfxMessageBox(detail && *detail ? detail : L"Unknown error", MB_OK);
}

void CCollab::showHelp() {
  wchar_t path[1024] = L"";
  if (gPathGetConf(path) && gPathAppend(path, L"help.chm"))
    qvedHelp(path, nullptr, 0);
}

std::wstring CCollab::optionsMacro(int optionPageIndex) {
  std::wstring macro = L"^C^C";
  resbuf echo{};
  // ^P toggles the echo of menu items, so it is added only when bit 1 of MENUECHO is not already
  // set.
  if (qvedGetVar(L"MENUECHO", &echo) != RTNORM || !(echo.resval.rint & 1))
    macro += L"^P";
  if (optionPageIndex == -1) {
    macro += L"OPTIONS";
  } else {
    // The plug-in's pages are numbered after the host's: with 8 host pages and index 2 the macro
    // ends in "_+OPTIONS 10". An index of -1 means no known page and opens the plain dialog.
    int hostPages = 8;
    CTvSystem::instance()->hostValue(L"option pages number", hostPages);
    macro += L"_+OPTIONS " + std::to_wstring(hostPages + optionPageIndex);
  }
  return macro;
}

void CCollab::showOptions() {
  QvApDocManager* documents = qvDocManagerPtr();
  if (!documents || documents->documentCount() < 1)
    return;
  qvedMenuMacro(optionsMacro(optionPageIndex).c_str(), 0);
}

// The reference drawing commands belong to the work area; without an open
// collaborative drawing (or a work area) they have nothing to act on.
void CCollab::refLayer() {}
void CCollab::refMove() {}
void CCollab::refCopy() {}
void CCollab::refCopyToCurrent() {}
void CCollab::refMirror() {}
void CCollab::refClip() {}
void CCollab::refScale() {}
void CCollab::refErase() {}
