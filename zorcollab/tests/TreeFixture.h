// A live project shown in the explorer's tree, inside a window of its own.
#pragma once
#include <string>
#include <vector>

#include "LiveFixture.h"
#include "core/Collab.h"
#include "explorer/DwxTree.h"
#include "host/Console.h"

// The command line's queued input, as the macros left it.
inline std::vector<std::wstring> queuedInput() {
  std::vector<std::wstring> lines;
  std::wstring line;
  while (QvHostConsole::instance().nextInput(line))
    lines.push_back(line);
  return lines;
}

class LiveTree : public LiveProjects {
protected:
  void SetUp() override {
    LiveProjects::SetUp();
    theCollab().projectManager = new CProjectMgr;
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"explorer", WS_VISIBLE, RECT{0, 0, 400, 600}, nullptr, 0));
  }
  void TearDown() override {
    tree.DestroyWindow();
    host.DestroyWindow();
    LiveProjects::TearDown();
  }
  CProjectMgr& manager() { return *theCollab().projectManager; }
  // Each item as "  name [image]" with two blanks per level.
  std::string shown() {
    std::string lines;
    for (HTREEITEM item : tree.GetItemsInOrder()) {
      int depth = 0;
      for (HTREEITEM up = tree.GetParentItem(item); up; up = tree.GetParentItem(up))
        ++depth;
      int image = 0, selectedImage = 0;
      tree.GetItemImage(item, image, selectedImage);
      lines += std::string(static_cast<size_t>(depth) * 2, ' ') + narrow(tree.GetItemText(item)) + " [" +
               std::to_string(image) + "]\n";
    }
    return lines;
  }

  CWnd host;
  CDwxTree tree;
};

