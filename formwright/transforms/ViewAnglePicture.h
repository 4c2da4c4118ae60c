// The angle picker of the view-point dialog: bitmap 7012 (a compass for the
// angle in the XY plane, a half dial for the elevation) stretched over a
// rectangle of the dialog, with the view's current angles drawn in grey and
// the chosen ones in black. Clicks choose angles, snapped to the marks of
// the picture in its outer ring.
//
// The picture is laid out on a grid of 232 x 170 units spread over the
// rectangle. It paints into a bitmap of its own, which is then copied to
// the dialog.
#pragma once
#include "mfc/Geometry.h"
#include "mfc/GdiObjects.h"
#include "mfc/Wnd.h"

class CViewAnglePicture {
public:
  CViewAnglePicture() = default;
  ~CViewAnglePicture();
  CViewAnglePicture(const CViewAnglePicture&) = delete;
  CViewAnglePicture& operator=(const CViewAnglePicture&) = delete;

  // rect: where the picture lies, in the dialog's client coordinates.
  void init(CWnd* picture, const CRect& rect);
  void buildRegions();
  // Paints the picture on the dialog's device context.
  void paint(HDC dialog);
  void setAngles(double xyAngle, double elevation);
  void setChosenAngles(double xyAngle, double elevation);
  void getChosenAngles(double& xyAngle, double& elevation) const;
  // point: relative to the picture's top-left corner; which: 0 the compass,
  // 1 the half dial. Sets the chosen angle and returns which.
  int pickAngle(POINT point, int which);

  bool inCompass(POINT point) const { return m_compass.PtInRegion(point); }
  bool inHalfDial(POINT point) const { return m_halfDial.PtInRegion(point); }
  const CRect& rect() const { return m_rect; }
  // What the last paint drew, W x H pixels; null before the first paint.
  HBITMAP image() const { return m_image; }

private:
  int gridX(double units) const { return static_cast<int>(units * m_rect.Width() / 232); }
  int gridY(double units) const { return static_cast<int>(units * m_rect.Height() / 170); }
  void drawStartAngles(HDC dc);
  void drawChosenAngles(HDC dc);
  void drawAngles(HDC dc, HPEN pen, double xyAngle, double elevation);

  CPen m_blackPen, m_greyPen;
  CWnd* m_picture = nullptr;
  CRgn m_compass, m_halfDial;
  CRect m_rect;
  double m_chosenXy = 0, m_chosenElevation = 0, m_startXy = 0, m_startElevation = 0;
  bool m_changed = false;
  HBITMAP m_image = nullptr;
};
