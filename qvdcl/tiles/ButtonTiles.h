// Push buttons and the frames of boxed clusters.
#pragma once
#include "mfc/Controls.h"
#include "tiles/DCLObject.h"

namespace DCLNamespace {

class DCLBox : public CButton, public DCLObject {
  DECLARE_DYNAMIC(DCLBox)

 public:
  DCLBox() { kind = kBoxTile; owner = this; }
  bool create(CWnd* dialog) override;
  int32_t installOps() override;
};

class DCLButton : public CButton, public DCLObject {
  DECLARE_DYNAMIC(DCLButton)

 public:
  DCLButton() { kind = kButtonTile; owner = this; }
  bool create(CWnd* dialog) override;
  int32_t installOps() override;
  // A click, or Return while it has the focus.
  void activate();

 protected:
  void OnClicked() { activate(); }
  DECLARE_MESSAGE_MAP()
};

}  // namespace DCLNamespace
