// The collaboration object: the plug-in's face towards the loader and the
// home of what the load sequence makes. Members are owned: the unload
// sequence deletes them and clears them; every operation tolerates a load
// that stopped early (no work area, no project manager).
#pragma once
#include "host/CommandStack.h"
#include "zorcollab/ZorCollab.h"

class COptionDlg;
class CCtxMenu;
class CExplorerBar;
class CProjectMgr;
class CWorkArea;

// Entries of the saved host command functions.
enum SavedCommand { kSavedQSave = 0, kSavedSaveAll = 1, kSavedSaveAs = 2, kSavedClose = 3, kSavedCloseAll = 4, kSavedCloseOthers = 5 };

class CCollab : public CZorCollab {
public:
  // Nothing of its own: the members go with the unload sequence.
  ~CCollab() override = default;

  void showExplorer() override;
  // Hides the explorer palette when it is shown.
  void hideExplorer();
  void runAdmin() override;
  void showHelp() override;
  void showOptions() override;
  void refLayer() override;
  void refMove() override;
  void refCopy() override;
  void refCopyToCurrent() override;
  void refMirror() override;
  void refClip() override;
  void refScale() override;
  void refErase() override;

  // The OPTIONS macro showOptions runs (see there).
  static std::wstring optionsMacro(int optionPageIndex);

  COptionDlg* optionDialog = nullptr;
  int optionPageIndex = -1;
  CCtxMenu* contextMenu = nullptr;
  CProjectMgr* projectManager = nullptr;
  CExplorerBar* explorerBar = nullptr;
  CWorkArea* workArea = nullptr;
  QvEdCommandFunction savedCommandFunctions[6] = {};
};

// The plug-in's one collaboration object.
CCollab& theCollab();
