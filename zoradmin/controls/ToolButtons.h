// A page's toolbar from a table of buttons: command, image of the main
// dialog's image list, and tool tip (string id with its built-in text).
#pragma once
#include <cstddef>

#include "mfc/ToolBar.h"

struct ToolButton {
  UINT command;
  int image;
  int tipId;
  const wchar_t* tip;
};

// A flat, transparent toolbar at the top of the page with tool tips.
void MakeToolBar(CToolBar& bar, CWnd* page, UINT id, CImageList* images, const ToolButton* buttons, size_t count);
// Answers a tool tip request for a command of the table (cut to the
// request's 80 characters); false when the command is not in it.
bool AnswerToolTip(const ToolButton* buttons, size_t count, UINT command, NMHDR* request);
