// The part every tile of an open dialog shares: its key, kind, parent,
// layout, action text and callbacks, and the table of operations through
// which the exported functions reach it without knowing its kind.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "layout/LayoutRecord.h"
#include "qvdcl/Dcl.h"

class CWnd;

namespace DCLNamespace {

enum TileKind : int32_t {
  kBoxTile = 0,
  kDialogTile = 1,
  kButtonTile = 2,
  kToggleTile = 3,
  kImageButtonTile = 4,
  kImageTile = 5,
  kEditTile = 6,
  kListBoxTile = 7,
  kPopupListTile = 8,
  kTextTile = 9,
  kRadioButtonTile = 10,
  kClusterTile = 11,
  kRadioClusterTile = 12,
  kSliderTile = 13,
};

constexpr int32_t kDone = 5100;
constexpr int32_t kFailed = -5001;

class DCLDialog;

struct TileOperations {
  int32_t (*set_tile)(DCLObject*, const wchar_t* value) = nullptr;
  int32_t (*get_tile)(DCLObject*, std::wstring& value) = nullptr;
  int32_t (*mode_tile)(DCLObject*, int32_t mode) = nullptr;
  void (*action_tile)(DCLObject*, ActionCallback) = nullptr;
  void (*action_tile_ex)(DCLObject*, const wchar_t* action) = nullptr;
  int32_t (*dimension_tile)(DCLObject*, int32_t* width, int32_t* height) = nullptr;
  void* reserved = nullptr;
  int32_t (*start_list)(DCLObject*, int32_t operation, int32_t index) = nullptr;
  int32_t (*add_list)(DCLObject*, const wchar_t* text) = nullptr;
  int32_t (*end_list)(DCLObject*) = nullptr;
  int32_t (*vector_image)(DCLObject*, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color) = nullptr;
  int32_t (*slide_image)(DCLObject*, int32_t x, int32_t y, int32_t width, int32_t height,
                         const wchar_t* name) = nullptr;
  int32_t (*fill_image)(DCLObject*, int32_t x, int32_t y, int32_t width, int32_t height, int32_t color) = nullptr;
};

class DCLObject {
 public:
  DCLObject() = default;
  DCLObject(const DCLObject&) = delete;
  DCLObject& operator=(const DCLObject&) = delete;
  virtual ~DCLObject() = default;

  // Makes the tile's window(s) in the dialog window; false when it cannot.
  virtual bool create(CWnd*) { return false; }
  // Fills the operation table; the base fills action_tile, action_tile_ex
  // and dimension_tile.
  virtual int32_t installOps();
  // Stores the record and reads the key; whether there was one.
  virtual bool attachLayout(LayoutRecord* record);
  LayoutRecord* layoutRecord() const { return layout; }
  // A text sets the tile's own action; null clears it.
  void setActionText(const wchar_t* text);
  const std::wstring& actionText() const { return action; }
  bool hasExplicitAction() const { return explicitAction; }
  // The action the host evaluates: the tile's own, its radio cluster's,
  // its dialog's default, else its action attribute (from then on its own).
  const std::wstring& effectiveAction();
  bool hasActionText() const { return !action.empty(); }
  bool hasCallback() const { return callback != nullptr; }
  // The tile's callback, its radio cluster's, else its dialog's.
  virtual int32_t runAction(ActionPacket* packet);

  // The host's slide-path resolver; only image tiles keep it.
  virtual void setSlideResolver(SlidePathResolver) {}

  // The value of the tile's last attribute of that name, passed through the
  // ANSI code page as the host reads it; nothing when there is none.
  std::optional<std::wstring> findAttribute(const std::wstring& name) const;
  bool attributeIs(const std::wstring& name, const wchar_t* value) const;
  // Absent or exactly "true".
  bool attributeAbsentOrTrue(const std::wstring& name) const;
  // The label with "&" before the mnemonic character's first occurrence.
  std::wstring labelWithMnemonic() const;

  // The dialog above the tile (the tile itself for a dialog), or null.
  DCLDialog* dialog();
  // The nearest ancestor of that kind.
  bool parentIs(TileKind kind) const { return parent && parent->kind == kind; }
  // The value an action reports: the key when the tile's radio cluster has
  // a callback and the tile has none.
  bool reportsKeyToCluster() const;

  TileOperations ops;
  LayoutRecord* layout = nullptr;
  bool explicitAction = false;
  int64_t clientData = 0;
  ActionCallback callback = nullptr;
  ActionCallback defaultCallback = nullptr;
  bool allowAccept = false;
  std::wstring key;
  int32_t kind = 0;
  // The window object of a windowed tile; null for clusters.
  CWnd* owner = nullptr;
  std::wstring action;
  DCLObject* parent = nullptr;
  bool focusHeld = false;
};

// Host callbacks in progress.
extern int32_t callbackDepth;
// Calls the host's callback, counted in callbackDepth, then the deferred
// notifiers.
void callHost(ActionCallback callback, ActionPacket* packet);
// Run after every action callback, each once, in the order registered.
void addDeferredNotifier(void (*notifier)());
void runDeferredNotifiers();
// The control id the next windowed tile takes.
extern int32_t nextControlId;
int32_t takeControlId();

// Runs the tile's action with a packet of the reason and value; the x and
// y default to the tile's layout position, the client data to the tile's.
void fireAction(DCLObject& tile, int32_t reason, const std::wstring& value, const POINT* at = nullptr,
                const int64_t* clientData = nullptr);
// After a click or selection: while the dialog runs, a cancel tile ends it
// with 0, else a default tile without an effective action with 1.
void defaultCancelCheck(DCLObject& tile);
// The dialog is done with the status while its modal loop runs.
bool doneIfRunning(DCLObject& tile, int32_t status);

}  // namespace DCLNamespace
