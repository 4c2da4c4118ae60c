/*
 * Runs a dialog window that is also the tile at the top of its own tile tree. create needs the
 * finished layout in layoutRoot: it sizes the window from it, sets the title and installs the tile
 * operations. It also reads the initial focus key, which registerTile compares with the key of
 * each tile, so create comes before registration. runModal then sets the focus and loops until the
 * dialog is ended. Return and Cancel reach buttons as posted clicks, and the object deletes itself
 * once its window is gone.
 */
#include "dialog/DCLDialog.h"

#include "dialog/DCLManager.h"
#include "layout/LayoutTree.h"
#include "tiles/ButtonTiles.h"
#include "tiles/ValueTiles.h"
#include "win/Controls.h"

namespace DCLNamespace {

IMPLEMENT_DYNAMIC(DCLDialog, CDialog)

BEGIN_MESSAGE_MAP(DCLDialog, CDialog)
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

namespace {

int32_t setTitle(DCLObject* tile, const wchar_t* value) {
  if (!tile || tile->kind != kDialogTile)
    return kFailed;
  static_cast<DCLDialog*>(tile)->SetWindowText(value ? value : L"");
  return kDone;
}

int32_t getTitle(DCLObject* tile, std::wstring& value) {
  if (!tile || tile->kind != kDialogTile)
    return kFailed;
  value = static_cast<DCLDialog*>(tile)->GetWindowText();
  return kDone;
}

// Posted and not sent, so the click is handled after the current message has been dealt with. A
// tile without a live window is skipped.
void postClick(DCLObject* tile) {
  if (tile && tile->owner && tile->owner->m_hWnd)
    tile->owner->PostMessage(BM_CLICK);
}

}  // namespace

DCLDialog::DCLDialog(CWnd* parent, std::wstring name)
    : CDialog(kDialogTemplateId, parent), parentWindow(parent ? parent->m_hWnd : nullptr), name_(std::move(name)) {
  // The dialog is its own owner window, so code that reaches a window through tile->owner works
  // for the dialog tile too.
  kind = kDialogTile;
  owner = this;
}

DCLDialog::~DCLDialog() {
  if (DCLManager* manager = DCLManager::instance())
    manager->forget(this);
  // The tile windows are destroyed while their tile objects still exist; the objects go with
  // tiles.clear(), and the keys that point to them are dropped next.
  for (auto& tile : tiles)
    if (tile->owner && tile->owner->m_hWnd)
      tile->owner->DestroyWindow();
  tiles.clear();
  keys.clear();
  if (layoutRoot)
    freeLayoutTree(*layoutRoot);
  // The handle can outlive the dialog, so its pointers are cleared to leave none dangling.
  if (handle) {
    handle->dialog = nullptr;
    handle->environment = nullptr;
    handle->errorNode = nullptr;
  }
}

bool DCLDialog::create(CWnd* parent) {
  // Disabling the parent gives the modal behaviour. A failed Create enables it again here; after
  // success releaseParent does so.
  if (parent)
    parent->EnableWindow(false);
  if (!Create(kDialogTemplateId, parent)) {
    if (parent)
      parent->EnableWindow(true);
    return false;
  }
  RECT window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  int caption = GetSystemMetrics(SM_CYCAPTION);
  // The difference in width covers the left and the right border, so half of it, rounded, is one
  // border: 316 - 300 = 16 gives 8, and 17 gives 9.
  int border = static_cast<int>(((window.right - window.left) - (client.right - client.left)) * 0.5 + 0.5);
  MoveWindow(0, 0, outerWidth(*layoutRoot) + 2 * border, outerHeight(*layoutRoot) + 2 * border + caption);
  // A "value" attribute wins over "label"; with neither, the title is empty.
  std::optional<std::wstring> title = findAttribute(L"value");
  if (!title)
    title = findAttribute(L"label");
  SetWindowText(title.value_or(L"").c_str());
  if (findAttribute(L"key"))
    keys[key] = this;
  initialFocusKey = findAttribute(L"initial_focus").value_or(L"");
  installOps();
  return true;
}

int32_t DCLDialog::installOps() {
  ops = TileOperations{};
  ops.set_tile = setTitle;
  ops.get_tile = getTitle;
  DCLObject::installOps();
  // Cleared after the base call, so the dialog ends up without these two operations whatever the
  // base installs.
  ops.action_tile = nullptr;
  ops.action_tile_ex = nullptr;
  return 1;
}

int32_t DCLDialog::runAction(ActionPacket* packet) {
  ActionCallback chosen = callback ? callback : defaultCallback;
  if (chosen)
    callHost(chosen, packet);
  return 0;
}

int DCLDialog::runModal() {
  if (!DCLManager::isLispActive())
    ShowWindow(SW_SHOW);
  if (!initialFocusTiles.empty()) {
    // When several tiles carry the initial focus key, the one registered last gets the focus. A
    // radio button is also checked, as focus alone would not select it.
    DCLObject* tile = initialFocusTiles.back();
    if (tile->kind == kRadioButtonTile)
      static_cast<DCLRadioButton*>(tile)->SetCheck(BST_CHECKED);
    if (tile->owner)
      tile->owner->SetFocus();
  }
  inModalLoop = true;
  int result = RunModalLoop(MLF_NOIDLEMSG);
  inModalLoop = false;
  releaseParent();
  return result;
}

void DCLDialog::releaseParent() {
  if (parentWindow && ::IsWindow(parentWindow)) {
    ::EnableWindow(parentWindow, TRUE);
    ::ShowWindow(parentWindow, SW_SHOW);
  }
}

void DCLDialog::registerTile(DCLObject* tile) {
  if (tile->findAttribute(L"key")) {
    // With duplicate keys the later tile replaces the earlier one in the map, while
    // initialFocusTiles keeps both. The default and cancel tiles likewise go to the last one
    // registered.
    keys[tile->key] = tile;
    if (tile->key == initialFocusKey)
      initialFocusTiles.push_back(tile);
  }
  if (tile->kind == kButtonTile || tile->kind == kImageButtonTile) {
    if (tile->attributeIs(L"is_default", L"true"))
      defaultTile = tile;
    if (tile->attributeIs(L"is_cancel", L"true"))
      cancelTile = tile;
  }
}

// Leaves the focus alone when it is already on a tile of this dialog.
void DCLDialog::defaultFocus() {
  DCLObject* focused = tileOf(::GetFocus());
  if (focused && focused->dialog() == this)
    return;
  if (defaultTile && defaultTile->owner)
    defaultTile->owner->SetFocus();
}

void DCLDialog::pressDefault() {
  if (!defaultTile)
    return;
  // The click is only queued here, so the focus has moved to the button before the click is
  // handled.
  postClick(defaultTile);
  if (defaultTile->owner)
    defaultTile->owner->SetFocus();
}

DCLObject* DCLDialog::tileByKey(const std::wstring& key) const {
  auto found = keys.find(key);
  return found == keys.end() ? nullptr : found->second;
}

DCLObject* DCLDialog::tileOf(HWND window) {
  // The cast gives null for a window whose object is no tile.
  return window ? dynamic_cast<DCLObject*>(CWnd::FromHandle(window)) : nullptr;
}

bool DCLDialog::PreTranslateMessage(MSG* message) {
  // Return acts by the kind of the focused tile: a button clicks itself, and an image button
  // presses the default tile. An edit tile presses the default only with allowAccept, but consumes
  // the key either way. Other kinds get the normal dialog handling.
  if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN && message->hwnd != m_hWnd) {
    DCLObject* tile = tileOf(message->hwnd);
    if (tile && tile->dialog() == this) {
      switch (tile->kind) {
        case kButtonTile:
          postClick(tile);
          return true;
        case kEditTile:
          if (tile->allowAccept)
            pressDefault();
          return true;
        case kImageButtonTile:
          pressDefault();
          return true;
        default:
          break;
      }
    }
  }
  return CDialog::PreTranslateMessage(message);
}

std::vector<std::wstring> DCLDialog::GetDriverNames() const { return {name_, GetWindowText()}; }

CWnd* DCLDialog::GetDriverControl(const std::wstring& key) {
  DCLObject* tile = tileByKey(key);
  return tile ? tile->owner : nullptr;
}

void DCLDialog::OnOK() {
  // Return without a default button: the dialog is done with status 1, as
  // done_dialog would make it.
  if (DCLManager* manager = DCLManager::instance(); manager && handle)
    manager->doneDialog(handle, 1);
  else
    CDialog::OnOK();
}

// The base class is not called, so without a cancel button the dialog stays open.
void DCLDialog::OnCancel() {
  if (cancelTile && cancelTile->kind == kButtonTile)
    postClick(cancelTile);
}

// The last call for the window, so the object must have been created with new and must not be used
// afterwards.
void DCLDialog::PostNcDestroy() { delete this; }

void DCLDialog::OnHScroll(UINT code, int position, CWnd* scrollBar) { scrolled(code, position, scrollBar); }

void DCLDialog::OnVScroll(UINT code, int position, CWnd* scrollBar) { scrolled(code, position, scrollBar); }

void DCLDialog::scrolled(UINT code, int position, CWnd* scrollBar) {
  if (auto* slider = dynamic_cast<DCLSlider*>(scrollBar)) {
    int32_t now = slider->GetScrollPos();
    int32_t next = slider->scrolledPosition(code, position);
    // A scroll request that leaves the position unchanged triggers no callback.
    if (next != now) {
      slider->SetScrollPos(next, true);
      slider->changed(code);
    }
  }
  Default();
}

}  // namespace DCLNamespace
