// Small helpers the windows share: names shortened for messages, and a
// toolbar kept above the control it serves.
#pragma once
#include <string>

class CWnd;
class CToolBar;

// The text as it fits a message: a text wider than "AAAAAAAA" in the
// window's font becomes its first three characters, "..." and its last
// three.
std::wstring CompactText(const std::wstring& text, CWnd* window);

// Puts the toolbar, at its own size, just above the control (5 pixels
// between), at the control's left edge and at the top of the z-order.
void PositionToolBar(CToolBar* toolBar, CWnd* dialog, CWnd* control);
