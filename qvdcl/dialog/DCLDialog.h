// A DCL dialog: a modeless dialog window on the runtime's empty template
// that is at the same time the dialog tile. It owns its tiles, their
// layout, and a hold on the definitions it was built from.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "loader/TileDefinition.h"
#include "mfc/Dialog.h"
#include "tiles/DCLObject.h"

namespace DCLNamespace {

// The template every DCL dialog window is made from.
constexpr UINT kDialogTemplateId = 50001;

class DCLDialog : public CDialog, public DCLObject {
  DECLARE_DYNAMIC(DCLDialog)

 public:
  DCLDialog(CWnd* parent, std::wstring name);
  ~DCLDialog() override;

  bool create(CWnd* parent) override;
  int32_t installOps() override;
  // The dialog's own callback, else its default callback.
  int32_t runAction(ActionPacket* packet) override;

  // Shows the dialog, puts the focus on the initial tile and runs the
  // modal loop until done_dialog ends it; the status given there.
  int runModal();
  void registerTile(DCLObject* tile);
  void defaultFocus();
  // Posts a click to the default tile and gives it the focus.
  void pressDefault();
  // Enables and shows the parent again.
  void releaseParent();
  bool isRunning() const { return inModalLoop && (m_nFlags & WF_CONTINUEMODAL); }

  // The tile of that key, or null.
  DCLObject* tileByKey(const std::wstring& key) const;
  // The tile that a window belongs to, or null.
  static DCLObject* tileOf(HWND window);

  bool PreTranslateMessage(MSG* message) override;
  std::vector<std::wstring> GetDriverNames() const override;
  CWnd* GetDriverControl(const std::wstring& key) override;

  std::vector<std::unique_ptr<DCLObject>> tiles;
  std::unordered_map<std::wstring, DCLObject*> keys;
  DCLObject* defaultTile = nullptr;
  DCLObject* cancelTile = nullptr;
  std::wstring initialFocusKey;
  std::vector<DCLObject*> initialFocusTiles;
  DialogHandle* handle = nullptr;
  bool inModalLoop = false;
  std::unique_ptr<LayoutRecord> layoutRoot;
  std::shared_ptr<const TileDefTable> definitions;
  // The window the dialog belongs to (kept by handle: it may go first).
  HWND parentWindow;

 protected:
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;
  void OnHScroll(UINT code, int position, CWnd* scrollBar);
  void OnVScroll(UINT code, int position, CWnd* scrollBar);

 private:
  void scrolled(UINT code, int position, CWnd* scrollBar);

  std::wstring name_;

  DECLARE_MESSAGE_MAP()
};

}  // namespace DCLNamespace
