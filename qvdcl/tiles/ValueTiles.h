// Radio buttons, toggles, texts and sliders: a control each, whose value
// lives in the control.
#pragma once
#include "mfc/Controls.h"
#include "tiles/DCLObject.h"

namespace DCLNamespace {

class DCLRadioButton : public CButton, public DCLObject {
  DECLARE_DYNAMIC(DCLRadioButton)

 public:
  DCLRadioButton() { kind = kRadioButtonTile; owner = this; }
  bool create(CWnd* dialog) override;
  int32_t installOps() override;
  // Checks this button and unchecks the others of its run of radio buttons.
  void selectInGroup();

 protected:
  void OnClicked();
  void OnDoubleClicked();
  DECLARE_MESSAGE_MAP()
};

class DCLToggle : public CButton, public DCLObject {
  DECLARE_DYNAMIC(DCLToggle)

 public:
  DCLToggle() { kind = kToggleTile; owner = this; }
  bool create(CWnd* dialog) override;
  int32_t installOps() override;

 protected:
  void OnClicked();
  DECLARE_MESSAGE_MAP()
};

class DCLText : public CStatic, public DCLObject {
  DECLARE_DYNAMIC(DCLText)

 public:
  DCLText() { kind = kTextTile; owner = this; }
  bool create(CWnd* dialog) override;
  int32_t installOps() override;
};

class DCLSlider : public CScrollBar, public DCLObject {
  DECLARE_DYNAMIC(DCLSlider)

 public:
  DCLSlider() { kind = kSliderTile; owner = this; }
  bool create(CWnd* dialog) override;
  int32_t installOps() override;
  int32_t value() const;
  void setValue(int32_t value);
  // The position a scroll notification asks for, within the range.
  int32_t scrolledPosition(UINT code, int thumb) const;
  // After the user moved the thumb: the action with reason 3 for a drag.
  void changed(UINT code);

  int32_t minValue = 0;
  int32_t maxValue = 0;
  int32_t bigIncrement = 0;
  int32_t smallIncrement = 0;
  bool vertical = false;
};

}  // namespace DCLNamespace
