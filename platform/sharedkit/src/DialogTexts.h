// What the kit's message dialogs do alike as they open.
#pragma once
#include <string>

#include "mfc/Wnd.h"

namespace qvsharedkit {

// The caption, and the width when one was asked (the height stays).
void setCaptionAndWidth(CWnd& dialog, const std::wstring& caption, int width);
// The control's text; the control shows only when there is one.
void showText(CWnd& dialog, int id, const std::wstring& text);

}  // namespace qvsharedkit
