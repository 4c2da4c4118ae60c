/*
 * Turns one table of buttons into a toolbar and later finds the tool tips in that same table by
 * command, so the caller passes the same table to both functions.
 */
#include "controls/ToolButtons.h"

#include <vector>

#include "app/Texts.h"

void MakeToolBar(CToolBar& bar, CWnd* page, UINT id, CImageList* images, const ToolButton* buttons, size_t count) {
  bar.CreateEx(page, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS, id);
  bar.SetImageList(images);
  std::vector<UINT> commands;
  std::vector<int> imageIndexes;
  for (size_t i = 0; i < count; ++i) {
    commands.push_back(buttons[i].command);
    imageIndexes.push_back(buttons[i].image);
  }
  // Commands and images were collected in table order, so button i gets image i.
  bar.SetButtons(commands.data(), static_cast<int>(count));
  bar.SetButtonImages(imageIndexes);
}

bool AnswerToolTip(const ToolButton* buttons, size_t count, UINT command, NMHDR* request) {
  auto* info = reinterpret_cast<NMTTDISPINFOW*>(request);
  for (size_t i = 0; i < count; ++i) {
    if (buttons[i].command != command)
      continue;
    // 79 characters and the terminator fill szText exactly; a longer tip would run past it.
    const std::wstring tip = zoradmin::text(buttons[i].tipId, buttons[i].tip).substr(0, 79);
    tip.copy(info->szText, tip.size());
    info->szText[tip.size()] = L'\0';
    return true;
  }
  return false;
}
