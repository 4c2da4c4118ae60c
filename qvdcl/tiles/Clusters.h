// Rows and columns, plain or boxed, and radio rows and columns, which own
// the selection of their radio buttons. Clusters have no window; a boxed
// one has a frame.
#pragma once
#include <map>
#include <memory>
#include <vector>

#include "tiles/ButtonTiles.h"

namespace DCLNamespace {

class DCLCluster : public DCLObject {
 public:
  DCLCluster() { kind = kClusterTile; }
  bool create(CWnd* dialog) override;
  int32_t installOps() override;
  virtual void addChild(DCLObject* child);

  std::unique_ptr<DCLBox> frame;
  std::vector<DCLObject*> children;
};

class DCLRadioCluster : public DCLCluster {
 public:
  DCLRadioCluster() { kind = kRadioClusterTile; }
  int32_t installOps() override;
  void addChild(DCLObject* child) override;
  // Makes the radio button the selected one of its group.
  void select(DCLObject* button);

  std::map<std::wstring, DCLObject*> byKey;
  DCLObject* selected = nullptr;
};

}  // namespace DCLNamespace
