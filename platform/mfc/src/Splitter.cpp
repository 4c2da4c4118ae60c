/*
 * Arranges child panes in a fixed grid and lets the user drag the bars between rows. CreateStatic
 * sets up the grid and its window, after which CreateView fills the cells. Ideal sizes feed
 * RecalcLayout, which computes the current sizes and moves the panes. A drag only records the
 * mouse position until StopTracking turns it into a new ideal height and lays out again. Painting
 * and invalidation share OnDrawSplitter, which takes a null device context as a request to repaint
 * later.
 */
#include "mfc/Splitter.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)
IMPLEMENT_DYNAMIC(CSplitterWndEx, CSplitterWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CSplitterWnd::~CSplitterWnd() {
  // Panes that delete themselves when their window goes do so here.
  if (m_hWnd)
    DestroyWindow();
}

bool CSplitterWnd::CreateStatic(CWnd* parent, int rows, int columns, DWORD style, UINT id) {
  if (!parent || rows < 1 || columns < 1 || rows > 16 || columns > 16)
    return false;
  // The grid is filled in before the window is created, so a message handled during creation
  // already sees the right dimensions.
  m_rows = rows;
  m_columns = columns;
  m_rowInfo.assign(static_cast<size_t>(rows), Track{});
  m_columnInfo.assign(static_cast<size_t>(columns), Track{});
  // Stored row by row: in a grid of 2 rows and 3 columns, pane (1, 2) is element 1 * 3 + 2 = 5.
  m_panes.assign(static_cast<size_t>(rows * columns), nullptr);
  RECT client;
  parent->GetClientRect(&client);
  return CreateEx(0, L"AfxSplitter", L"", style | WS_CHILD, client, parent, id);
}

bool CSplitterWnd::CreateView(int row, int column, const CRuntimeClass* viewClass, SIZE size, CCreateContext*) {
  if (row < 0 || row >= m_rows || column < 0 || column >= m_columns || !viewClass || GetPane(row, column))
    return false;
  auto* pane = dynamic_cast<CWnd*>(viewClass->CreateObject());
  if (!pane)
    return false;
  // The size applies to the whole row and column, so among panes that share one, the last created
  // decides.
  m_rowInfo[static_cast<size_t>(row)].ideal = size.cy;
  m_columnInfo[static_cast<size_t>(column)].ideal = size.cx;
  RECT rect{0, 0, size.cx, size.cy};
  if (!pane->CreateEx(0, nullptr, L"", AFX_WS_DEFAULT_VIEW, rect, this, static_cast<UINT>(IdFromRowCol(row, column)))) {
    delete pane;
    return false;
  }
  m_panes[static_cast<size_t>(row * m_columns + column)] = pane;
  RecalcLayout();
  return true;
}

CWnd* CSplitterWnd::GetPane(int row, int column) const {
  if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
    return nullptr;
  return m_panes[static_cast<size_t>(row * m_columns + column)];
}

// Takes effect at the next RecalcLayout. The minimum is applied when a drag ends; layOut does not
// look at it.
void CSplitterWnd::SetRowInfo(int row, int ideal, int minimum) {
  if (row < 0 || row >= m_rows)
    return;
  m_rowInfo[static_cast<size_t>(row)].ideal = ideal;
  m_rowInfo[static_cast<size_t>(row)].minimum = minimum;
}

void CSplitterWnd::GetRowInfo(int row, int& current, int& minimum) const {
  current = minimum = 0;
  if (row < 0 || row >= m_rows)
    return;
  // This is the laid-out height, which can be below the ideal when space runs out, or above it for
  // the last row.
  current = m_rowInfo[static_cast<size_t>(row)].current;
  minimum = m_rowInfo[static_cast<size_t>(row)].minimum;
}

void CSplitterWnd::SetColumnInfo(int column, int ideal, int minimum) {
  if (column < 0 || column >= m_columns)
    return;
  m_columnInfo[static_cast<size_t>(column)].ideal = ideal;
  m_columnInfo[static_cast<size_t>(column)].minimum = minimum;
}

void CSplitterWnd::GetColumnInfo(int column, int& current, int& minimum) const {
  current = minimum = 0;
  if (column < 0 || column >= m_columns)
    return;
  current = m_columnInfo[static_cast<size_t>(column)].current;
  minimum = m_columnInfo[static_cast<size_t>(column)].minimum;
}

namespace {

// Sizes each track from its ideal size; the last takes what is left.
template <class Tracks>
void layOut(Tracks& tracks, int total, int gap) {
  // Ideals 50, 80, 30 with total 200 and gap 5 give 50, 80 and 60: used grows to 55, then 140, and
  // the last track gets the other 60. With total 100 they give 50, 45 and 0, because used reaches
  // 105 and the negative rest is cut to 0.
  int used = 0;
  for (size_t i = 0; i < tracks.size(); ++i) {
    bool last = i + 1 == tracks.size();
    int size = last ? total - used : std::min(std::max(tracks[i].ideal, 0), std::max(total - used, 0));
    tracks[i].current = std::max(size, 0);
    used += tracks[i].current + (last ? 0 : gap);
  }
}

}  // namespace

void CSplitterWnd::RecalcLayout() {
  if (!m_hWnd)
    return;
  RECT client;
  GetClientRect(&client);
  layOut(m_rowInfo, client.bottom, m_cySplitterGap);
  layOut(m_columnInfo, client.right, m_cxSplitterGap);
  int top = 0;
  for (int row = 0; row < m_rows; ++row) {
    int left = 0;
    const int height = m_rowInfo[static_cast<size_t>(row)].current;
    for (int column = 0; column < m_columns; ++column) {
      const int width = m_columnInfo[static_cast<size_t>(column)].current;
      if (CWnd* pane = GetPane(row, column))
        pane->MoveWindow(left, top, width, height);
      left += width + m_cxSplitterGap;
    }
    // The null device context only invalidates the bar; OnPaint draws it later at its new place.
    // The last row has no bar below it.
    if (row + 1 < m_rows)
      OnDrawSplitter(nullptr, splitBar, rowBar(row));
    top += height + m_cySplitterGap;
  }
}

// Gives the bar below a row: the heights down to that row plus the gaps between them. With heights
// 50 and 80 and gap 5, bar 0 spans 50 to 55 and bar 1 spans 135 to 140.
RECT CSplitterWnd::rowBar(int row) const {
  int top = 0;
  for (int i = 0; i <= row && i < m_rows; ++i)
    top += m_rowInfo[static_cast<size_t>(i)].current;
  top += row * m_cySplitterGap;
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  return RECT{0, top, client.right, top + m_cySplitterGap};
}

void CSplitterWnd::OnDrawSplitter(CDC* dc, ESplitType type, const RECT& rect) {
  if (!dc) {
    InvalidateRect(&rect);
    return;
  }
  if (type == splitBorder)
    return;
  dc->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
}

void CSplitterWnd::OnPaint() {
  CPaintDC dc(this);
  for (int row = 0; row + 1 < m_rows; ++row)
    OnDrawSplitter(&dc, splitBar, rowBar(row));
}

void CSplitterWnd::OnSize(UINT, int, int) {
  RecalcLayout();
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point) {
  for (int row = 0; row + 1 < m_rows; ++row) {
    RECT bar = rowBar(row);
    if (point.y >= bar.top && point.y < bar.bottom) {
      m_trackingRow = row;
      m_trackY = point.y;
      // Capture keeps mouse messages coming when the pointer leaves the window, and focus brings
      // the Escape key to OnKeyDown.
      SetCapture();
      SetFocus();
      return;
    }
  }
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point) {
  if (IsTracking())
    m_trackY = point.y;
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint point) {
  if (!IsTracking())
    return;
  m_trackY = point.y;
  StopTracking(true);
}

void CSplitterWnd::OnKeyDown(UINT key, UINT, UINT) {
  if (key == VK_ESCAPE && IsTracking())
    StopTracking(false);
}

void CSplitterWnd::StopTracking(bool accept) {
  if (!IsTracking())
    return;
  int row = m_trackingRow;
  // Cleared before ReleaseCapture, which can send messages back to this window; tracking is then
  // already over when they are handled.
  m_trackingRow = -1;
  ::ReleaseCapture();
  if (!accept)
    return;
  int above = 0;
  for (int i = 0; i < row; ++i)
    above += m_rowInfo[static_cast<size_t>(i)].current + m_cySplitterGap;
  Track& track = m_rowInfo[static_cast<size_t>(row)];
  // Centers the bar on the pointer. If row 1 starts at 55, the gap is 5 and the pointer is at 140,
  // the height becomes 140 - 55 - 2 = 83 and the bar spans 138 to 143. A minimum of 90 would win
  // over the 83.
  track.ideal = std::max(m_trackY - above - m_cySplitterGap / 2, track.minimum);
  RecalcLayout();
}
