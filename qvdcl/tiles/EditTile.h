// The edit box: a single-line edit control with an optional label to its
// left. It fires its action on Return and when it loses the focus to
// another tile of a running dialog, and keeps focus moves made by an action
// from firing lost-focus actions at the wrong moment.
#pragma once
#include <memory>

#include "mfc/Controls.h"
#include "tiles/DCLObject.h"

namespace DCLNamespace {

class DCLEdit : public CEdit, public DCLObject {
  DECLARE_DYNAMIC(DCLEdit)

 public:
  DCLEdit() { kind = kEditTile; owner = this; }
  ~DCLEdit() override;
  bool create(CWnd* dialog) override;
  int32_t installOps() override;
  void fireEditAction(int32_t reason);
  bool PreTranslateMessage(MSG* message) override;

  std::unique_ptr<CStatic> label;
  bool escaped = false;

 protected:
  void OnKillFocus(CWnd* newFocus);
  DECLARE_MESSAGE_MAP()
};

}  // namespace DCLNamespace
