// The table dialogs' combo boxes whose lists may hold separator items
// (items whose text is the marker): the keyboard steps over them.
#pragma once
#include "host/UiControls.h"

class CQvComboxEx : public CQvUiComboBox {
  DECLARE_DYNAMIC(CQvComboxEx)

public:
  static const wchar_t kSeparator[];

  // The item's text is exactly the marker (the keyboard's test).
  bool isSeparator(int index) const;

protected:
  void OnKeyDown(UINT key, UINT repeat, UINT flags);

private:
  // The nearest item from `from` on, in steps of `step`, that is no
  // separator; -1 when there is none.
  int nearestItem(int from, int step) const;

  DECLARE_MESSAGE_MAP()
};
