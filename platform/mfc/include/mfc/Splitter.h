// Static splitter windows: a grid of panes (made from run-time classes)
// with split bars between them. Panes, like MFC's views, delete themselves
// when their window goes (PostNcDestroy). Dragging a bar with the left button
// (pressed on the bar, released elsewhere) moves it; Escape during the
// drag puts it back. Panes are laid out row by row from each row's height
// (the last row takes the rest) and column by column likewise.
#pragma once
#include <vector>

#include "mfc/Dc.h"
#include "mfc/Wnd.h"

#define AFX_IDW_PANE_FIRST 0xE900
#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE | WS_BORDER)

struct CCreateContext {};

class QVMFC_API CSplitterWnd : public CWnd {
  DECLARE_DYNAMIC(CSplitterWnd)

public:
  enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };

  ~CSplitterWnd() override;

  bool CreateStatic(CWnd* parent, int rows, int columns, DWORD style = WS_CHILD | WS_VISIBLE,
                    UINT id = AFX_IDW_PANE_FIRST);
  // Makes the pane from the class (which must create its objects) with
  // that size as its row's height and column's width.
  virtual bool CreateView(int row, int column, const CRuntimeClass* viewClass, SIZE size, CCreateContext* context);
  CWnd* GetPane(int row, int column) const;
  int IdFromRowCol(int row, int column) const { return AFX_IDW_PANE_FIRST + row * 16 + column; }
  int GetRowCount() const { return m_rows; }
  int GetColumnCount() const { return m_columns; }
  void SetRowInfo(int row, int ideal, int minimum);
  void GetRowInfo(int row, int& current, int& minimum) const;
  void SetColumnInfo(int column, int ideal, int minimum);
  void GetColumnInfo(int column, int& current, int& minimum) const;
  virtual void RecalcLayout();

  // Draws a part of the splitter; with no device context, the part is to
  // be invalidated.
  virtual void OnDrawSplitter(CDC* dc, ESplitType type, const RECT& rect);
  // Ends a drag of a bar, moving it when accepted.
  virtual void StopTracking(bool accept);
  bool IsTracking() const { return m_trackingRow >= 0; }

  int m_cxSplitterGap = 7;
  int m_cySplitterGap = 7;

protected:
  void OnPaint();
  void OnSize(UINT type, int width, int height);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);

  // The bar below each row but the last.
  RECT rowBar(int row) const;

private:
  struct Track {
    int ideal = 0;
    int minimum = 0;
    int current = 0;
  };
  int m_rows = 0;
  int m_columns = 0;
  std::vector<Track> m_rowInfo;
  std::vector<Track> m_columnInfo;
  std::vector<CWnd*> m_panes;
  int m_trackingRow = -1;
  int m_trackY = 0;

  DECLARE_MESSAGE_MAP()
};

// The feature pack's splitter: the same, its bars filled with the visual
// manager's face colour.
class QVMFC_API CSplitterWndEx : public CSplitterWnd {
  DECLARE_DYNAMIC(CSplitterWndEx)
};
