// The name and password field: it refuses, as they are typed, the
// characters the server does not take in names (a password field also
// refuses spaces), showing them in a balloon, and holds at most 64
// characters.
#pragma once
#include "mfc/Controls.h"

class CZorEditEx : public CEdit {
public:
  // The refused characters of a plain field and of a password field.
  static const wchar_t kInvalidName[];
  static const wchar_t kInvalidPassword[];

protected:
  void PreSubclassWindow() override;
  LRESULT OnChar(WPARAM character, LPARAM flags);

  DECLARE_MESSAGE_MAP()
};
