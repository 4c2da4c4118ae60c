/*
 * Turns a dialog definition into a live window with its tile objects. buildDialog computes the
 * whole layout first, then creates the window, and only then lets TileCreation walk the layout
 * tree and create a tile for each record that has a maker. The dialog owns the layout tree and the
 * tiles, while the tiles keep plain pointers to their layout records and parents. Tiles are
 * registered once the walk is complete.
 */
#include "dialog/DialogBuilder.h"

#include <functional>
#include <map>

#include "dialog/DCLDialog.h"
#include "layout/LayoutTree.h"
#include "tiles/ButtonTiles.h"
#include "tiles/Clusters.h"
#include "tiles/EditTile.h"
#include "tiles/ImageTile.h"
#include "tiles/ListTiles.h"
#include "tiles/ValueTiles.h"

namespace DCLNamespace {

namespace {

// Returns null for a base name without a maker, and createTiles then makes no object for that
// record. The two image names share one class and differ only in the kind passed to it.
std::unique_ptr<DCLObject> makeTile(const std::wstring& base) {
  static const std::map<std::wstring, std::function<std::unique_ptr<DCLObject>()>> makers = {
      {L"button", [] { return std::make_unique<DCLButton>(); }},
      {L"toggle", [] { return std::make_unique<DCLToggle>(); }},
      {L"edit_box", [] { return std::make_unique<DCLEdit>(); }},
      {L"text", [] { return std::make_unique<DCLText>(); }},
      {L"radio_button", [] { return std::make_unique<DCLRadioButton>(); }},
      {L"cluster", [] { return std::make_unique<DCLCluster>(); }},
      {L"radio_cluster", [] { return std::make_unique<DCLRadioCluster>(); }},
      {L"slider", [] { return std::make_unique<DCLSlider>(); }},
      {L"list_box", [] { return std::make_unique<DCLListBox>(); }},
      {L"image_button", [] { return std::make_unique<DCLImageButton>(kImageButtonTile); }},
      {L"image", [] { return std::make_unique<DCLImageButton>(kImageTile); }},
      {L"popup_list", [] { return std::make_unique<DCLPopupList>(); }},
  };
  auto found = makers.find(base);
  return found == makers.end() ? nullptr : found->second();
}

bool isCluster(const DCLObject& tile) { return tile.kind == kClusterTile || tile.kind == kRadioClusterTile; }

class TileCreation {
 public:
  explicit TileCreation(DCLDialog& dialog) : dialog_(dialog) {}

  // Depth first: each cluster's children right after the cluster, which is
  // the order of control ids, of the tile list and of the tab order.
  void createTiles(LayoutRecord& node, DCLObject& parent) {
    // The flag is shared by the whole recursion, so each level starts with no open radio group.
    radioGroupOpen_ = false;
    for (auto& child : node.children) {
      std::unique_ptr<DCLObject> tile = makeTile(child->base());
      if (tile) {
        tile->attachLayout(child.get());
        if (tile->create(&dialog_))
          tile->installOps();
        else
          tile.reset();
      }
      const std::wstring& base = child->base();
      if (base == L"radio_button") {
        // WS_GROUP goes on the first button of a run, which bounds arrow-key movement. For radio,
        // radio, button, radio it is set on the first and the last, because the plain button
        // closes the run.
        if (tile && !radioGroupOpen_)
          tile->owner->ModifyStyle(0, WS_GROUP);
        radioGroupOpen_ = true;
      } else if (child->tileClass() == kControlClass) {
        radioGroupOpen_ = false;
      }
      if (!tile)
        continue;
      // The plain pointer stays valid after the move, since only ownership passes to the dialog's
      // list.
      DCLObject* made = tile.get();
      made->parent = &parent;
      dialog_.tiles.push_back(std::move(tile));
      if (isCluster(parent))
        static_cast<DCLCluster&>(parent).addChild(made);
      if (child->tileClass() == kClusterClass) {
        createTiles(*child, *made);
        // The recursion leaves the flag as the cluster's last child set it, so a radio button
        // following the cluster must start a new group.
        radioGroupOpen_ = false;
      }
    }
  }

 private:
  DCLDialog& dialog_;
  bool radioGroupOpen_ = false;
};

}  // namespace

DCLDialog* buildDialog(const TileDefinition& definition, std::shared_ptr<const TileDefTable> file,
                       const std::wstring& name, CWnd* parent, ActionCallback defaultAction, DialogHandle* handle) {
  CalcTools_MFC metrics(parent ? parent->m_hWnd : nullptr);
  std::unique_ptr<LayoutRecord> root = buildLayoutTree(metrics, definition);
  if (!root)
    return nullptr;
  // Layout comes before the window, so a definition that yields no tree returns null without a
  // dialog having been made.
  layOutDialog(*root);
  auto* dialog = new DCLDialog(parent, name);
  handle->dialog = dialog;
  dialog->layoutRoot = std::move(root);
  // Sharing the definition table keeps it alive while the dialog exists, even if its file is
  // unloaded meanwhile.
  dialog->definitions = std::move(file);
  dialog->attachLayout(dialog->layoutRoot.get());
  dialog->defaultCallback = defaultAction;
  if (!dialog->create(parent)) {
    // The link is cleared before the delete so that the handle does not point at freed memory.
    handle->dialog = nullptr;
    delete dialog;
    return nullptr;
  }
  TileCreation(*dialog).createTiles(*dialog->layoutRoot, *dialog);
  for (auto& tile : dialog->tiles)
    dialog->registerTile(tile.get());
  dialog->handle = handle;
  return dialog;
}

}  // namespace DCLNamespace
