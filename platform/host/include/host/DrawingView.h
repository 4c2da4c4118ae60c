// The drawing window of a document and the view it shows: a device of
// 1280 x 800 pixels whose rows are counted downwards from its top (its
// rectangle runs from (0, 800) to (1280, 0)), looking down the Z axis at the
// origin with one drawing unit a pixel, until a command moves it.
#pragma once
#include "host/Export.h"
#include "oda/GeMatrix3d.h"
#include "oda/Gs.h"

class QvApDocument;

class QVHOST_API QvDrawingWindow {
public:
  static constexpr long kWidth = 1280, kHeight = 800;

  QvDrawingWindow();
  QvDrawingWindow(const QvDrawingWindow&) = delete;
  QvDrawingWindow& operator=(const QvDrawingWindow&) = delete;

  OdGsView* view() { return &m_view; }
  // Moves the picture by pixels (right and down for positive numbers): the
  // view's target and camera move the other way.
  void scrollByPixels(int dx, int dy);

private:
  OdGsDevice m_device;
  OdGsView m_view;
};

// The current document's view, or null without a document.
QVHOST_API OdGsView* qvhostCurrentView();
// World to the pixels of the view (null: the current document's), whose Y
// runs downwards; the identity without a view.
QVHOST_API OdGeMatrix3d tvtfWorld2Screen(OdGsView* view, QvApDocument* document);
