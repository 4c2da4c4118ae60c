/*
 * Brings the plug-in up and down as the host's messages arrive at entryPoint. Loading starts the
 * library first, then registers commands, replaces host commands and fills the shared
 * collaboration object with its parts. Unloading deletes those parts, gives the host's commands
 * back and cleans up the library last. The project manager pointer marks a load that got past the
 * library's start, and unloading relies on it. The options page lives only between the start and
 * end messages of a tabbed dialog.
 */
#include "core/ModuleLifecycle.h"

#include <cwchar>
#include <string>

#include "core/Collab.h"
#include "core/CommandOverrides.h"
#include "core/CommandTable.h"
#include "core/CtxMenu.h"
#include "core/ModuleState.h"
#include "core/ResText.h"
#include "core/ResourceScope.h"
#include "dwx/ProxyEntityEx.h"
#include "explorer/ExplorerBar.h"
#include "dwx/WorkArea.h"
#include "host/TabDialog.h"
#include "host/UiDialog.h"
#include "host/TvSystem.h"
#include "mfc/DialogDriver.h"
#include "oda/RxClass.h"
#include "oda/RxDynamicLinker.h"
#include "projects/ClientSettings.h"
#include "projects/OptionDlg.h"
#include "projects/ProjectMgr.h"
#include "win/Environment.h"
#include "win/Module.h"
#include "win/Registry.h"
#include "zor/global.h"

namespace zorcollab {
namespace {

const wchar_t kOptionsDialog[] = L"OptionsDialog";

bool startLibrary() {
  return gGlobalInit(nullptr, nullptr);
}

// Held in a variable so that setLibraryStart can put another start function in place before
// loadModule runs.
LibraryStart g_libraryStart = startLibrary;

void chooseCurrentProject(CProjectMgr& manager) {
  const std::wstring wanted = getClientString(L"CurrentPrj");
  if (!wanted.empty())
    for (int i = 0; i < manager.count(); ++i)
      if (wcscasecmp(manager.project(i)->remoteUrl().c_str(), wanted.c_str()) == 0) {
        // The stored address is matched ignoring case. Without a match the first project becomes
        // current, and with no projects none is set.
        manager.setCurrent(manager.project(i));
        return;
      }
  if (manager.count() > 0)
    manager.setCurrent(manager.project(0));
}

void registerProxyEntityClass() {
  if (!proxyEntityClass()) {
    // The parent's descriptor is passed to the new class, so it has to exist first.
    if (!OdDbEntity::desc())
      OdDbEntity::rxInit();
    proxyEntityClass() = newOdRxClass(L"AcDbProxyEntityEx", OdDbEntity::desc(), AcDbProxyEntityEx::pseudoConstructor,
                                      33, 4, 1, L"ACDBPROXYENTITYEX", L"AcDbProxyEntityEx");
  }
  odrxBuildClassHierarchy();
}

// An empty value name addresses the key's default value. The size is in bytes and includes the
// terminator: "Qvad.Drawing.dwx" has 16 characters, so 17 times the size of wchar_t is written.
bool setDefault(HKEY key, const std::wstring& value) {
  return RegSetValueExW(key, L"", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

}  // namespace

// Null brings the built-in start back.
void setLibraryStart(LibraryStart start) {
  g_libraryStart = start ? start : startLibrary;
}

void loadModule(void* packet) {
  CResourceScope resources;
  // When the start fails nothing has been registered or created yet, so returning here leaves
  // nothing to undo.
  if (!g_libraryStart()) {
    AfxMessageBox(resText(3793, L"初始化协同项目管理器失败。").c_str(), MB_OK);
    return;
  }
  SetProcessPreferredUILanguages(gLangProduct());
  registerCommands(resourceModule());
  installCommandOverrides();
  CCollab& collab = theCollab();
  collab.projectManager = new CProjectMgr;
  collab.explorerBar = new CExplorerBar;
  collab.explorerBar->createPalette(qvedGetQvadFrame());
  // The packet of the load message serves as the application id under which the menu is
  // registered.
  collab.contextMenu = new CCtxMenu(packet);
  // Looked up under the same dialog name that onTabbedDialogStart tests; CCollab::showOptions uses
  // the index later.
  collab.optionPageIndex = CTvSystem::instance()->optionsPageIndex(kOptionsDialog, L"zorcollab.qmx");
  chooseCurrentProject(*collab.projectManager);
  registerProxyEntityClass();
  registerFileIcon(L"dwx", L"0");
  registerFileIcon(L"drf", L"1");
}

bool unloadModule() {
  CCollab& collab = theCollab();
  // These two go before the test below, since the option dialog can exist even after a load that
  // stopped early.
  delete collab.optionDialog;
  collab.optionDialog = nullptr;
  delete collab.contextMenu;
  collab.contextMenu = nullptr;
  // A load that stopped at the library's start made nothing more.
  if (!collab.projectManager)
    return false;
  if (collab.explorerBar && collab.explorerBar->m_hWnd) {
    // The palette's state is saved while its window still exists.
    collab.explorerBar->SaveState(L"", -1, -1);
    collab.explorerBar->DestroyWindow();
  }
  delete collab.explorerBar;
  collab.explorerBar = nullptr;
  delete collab.projectManager;
  collab.projectManager = nullptr;
  delete collab.workArea;
  collab.workArea = nullptr;
  restoreCommandOverrides();
  forgetIntervals();
  gGlobalCleanup();
  return true;
}

void onTabbedDialogStart(CQvUiTabExtensionManager* tabs) {
  CCollab& collab = theCollab();
  // The page object is made for any tabbed dialog, but the tab is added only to the options
  // dialog. A repeated start message reuses the object.
  if (!collab.optionDialog)
    collab.optionDialog = new COptionDlg;
  if (!tabs || wcscasecmp(tabs->GetDialogName(), kOptionsDialog) != 0)
    return;
  tabs->AddTab(resourceModule(), COptionDlg::kTemplateId, resText(3000, L"协同设置").c_str(), collab.optionDialog);
}

void onTabbedDialogEnd() {
  CCollab& collab = theCollab();
  delete collab.optionDialog;
  collab.optionDialog = nullptr;
}

// Writes two keys for the current user: ".dwx" names the type "Qvad.Drawing.dwx", and that type's
// DefaultIcon holds the module's path followed by ",0". If one key cannot be created, the other is
// still tried.
void registerFileIcon(const wchar_t* extension, const wchar_t* iconIndex) {
  HKEY classes = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Classes", 0, KEY_ALL_ACCESS, &classes) != ERROR_SUCCESS)
    return;
  const std::wstring progId = std::wstring(L"Qvad.Drawing.") + extension;
  HKEY key = nullptr;
  if (RegCreateKeyExW(classes, (std::wstring(L".") + extension).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) == ERROR_SUCCESS) {
    setDefault(key, progId);
    RegCloseKey(key);
  }
  if (RegCreateKeyExW(classes, (progId + L"\\DefaultIcon").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) == ERROR_SUCCESS) {
    wchar_t path[MAX_PATH] = L"";
    // Without a module path the key stays but gets no value.
    if (GetModuleFileNameW(static_cast<HMODULE>(ownInstance()), path, MAX_PATH) > 0)
      setDefault(key, std::wstring(path) + L"," + iconIndex);
    RegCloseKey(key);
  }
  RegCloseKey(classes);
}

int entryPoint(unsigned message, void* packet) {
  switch (message) {
    case 1:
      odrxDynamicLinker()->unlockApplication(packet);
      odrxDynamicLinker()->registerAppMDIAware(packet);
      loadModule(packet);
      break;
    case 2:
      // False means the load stopped early, so there are no commands or class to remove.
      if (unloadModule()) {
        // Only the plug-in's own commands go: the loader's commands of the
        // same group stay.
        removeCommands();
        if (proxyEntityClass()) {
          // The class refers to the plug-in's own constructor function, so it must not outlive the
          // module. Clearing the pointer lets a later load register it anew.
          deleteOdRxClass(proxyEntityClass());
          proxyEntityClass() = nullptr;
        }
      }
      break;
    case 14: onTabbedDialogStart(static_cast<CQvUiTabExtensionManager*>(packet)); break;
    case 15: onTabbedDialogEnd(); break;
    default: break;
  }
  return 0;
}

}  // namespace zorcollab
