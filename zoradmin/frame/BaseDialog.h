// The frame of every window of the program: a dialog from a numeric
// template with the program's icon, a white background and anchored
// resizing. An anchor moves or widens a control by a percentage of what
// the client area grows; the pixels a percentage leaves over are carried
// to the next resize, so a control follows its share without drift.
#pragma once
#include <memory>
#include <vector>

#include "mfc/DialogEx.h"

// One anchor of one control.
struct _SControlTag {
  int32_t id;
  int32_t mode;
  int32_t xPercent;
  int32_t yPercent;
  int32_t xRemainder;
  int32_t yRemainder;
};

enum AnchorMode : int {
  kMoveRight = 1,
  kMoveDown = 2,
  kMoveBoth = 3,
  kGrowWidth = 16,
  kGrowHeight = 32,
  kGrowBoth = 48,
};

class CBaseDialog : public CDialogEx {
public:
  struct ControlTag {
    int id;
    int mode;
    int percent;
  };
  // What anchored resizing keeps: the tags, the last client size, the window
  // rectangle at initialisation and the tracking limits (-1 until set).
  struct AnchorSet {
    std::vector<std::unique_ptr<_SControlTag>> tags;
    int lastWidth = 0;
    int lastHeight = 0;
    RECT initialRect{};
    POINT minTrack{-1, -1};
    POINT maxTrack{-1, -1};
  };

  explicit CBaseDialog(UINT templateId, CWnd* parent = nullptr);

  // Adds the anchors of controls the dialog has; repeated (id, mode)
  // pairs and unknown modes are left out. Always true.
  bool AddControlTags(const ControlTag* tags, int count);
  template <size_t N>
  bool AddControlTags(const ControlTag (&tags)[N]) {
    return AddControlTags(tags, static_cast<int>(N));
  }
  const AnchorSet& Anchors() const { return *m_anchors; }

protected:
  bool OnInitDialog() override;
  void OnSize(UINT type, int width, int height);
  void OnGetMinMaxInfo(MINMAXINFO* info);
  // A dialog with a modal frame keeps its layout.
  bool Resizable() const;

  HICON m_icon = nullptr;
  std::unique_ptr<AnchorSet> m_anchors;

  DECLARE_MESSAGE_MAP()
};
