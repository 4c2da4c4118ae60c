/*
 * Sets up a drawing window's device and view, scrolls the view by pixels, and finds a view or its
 * world-to-screen matrix.
 */
#include "host/DrawingView.h"

#include "host/DocManager.h"

QvDrawingWindow::QvDrawingWindow() {
  OdGsDCRect rect;
  rect.m_min.x = 0;
  rect.m_min.y = kHeight;
  rect.m_max.x = kWidth;
  rect.m_max.y = 0;
  m_device.onSize(rect);
  m_device.addView(&m_view);
  m_view.setView(OdGePoint3d(0, 0, 1), OdGePoint3d(), OdGeVector3d::kYAxis, static_cast<double>(kWidth),
                 static_cast<double>(kHeight));
}

// The camera moves against the drag in x: 10 pixels at 0.5 units each move it by -5. The y sign
// stays, as pixel rows count downwards.
void QvDrawingWindow::scrollByPixels(int dx, int dy) {
  double unit = m_view.unitsPerPixel();
  m_view.dolly(OdGeVector3d(-dx * unit, dy * unit, 0));
}

OdGsView* qvhostCurrentView() {
  QvApDocManager* manager = qvDocManagerPtr();
  QvApDocument* document = manager ? manager->curDocument() : nullptr;
  return document ? document->drawingWindow()->view() : nullptr;
}

// Falls back from the given view to the document's, then to the current drawing's, then to the
// identity.
OdGeMatrix3d tvtfWorld2Screen(OdGsView* view, QvApDocument* document) {
  if (!view && document)
    view = document->drawingWindow()->view();
  if (!view)
    view = qvhostCurrentView();
  return view ? view->worldToDeviceMatrix() : OdGeMatrix3d::kIdentity;
}
