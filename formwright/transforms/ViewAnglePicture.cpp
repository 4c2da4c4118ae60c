/*
 * Draws the angle picture and turns clicks into angles. init fixes the rectangle, the pens and the
 * two hit regions, and must run before painting or hit testing. paint builds the whole picture in
 * a bitmap kept by the object and copies it to the dialog in one go: background, grey start
 * angles, then black chosen ones once a choice was made. pickAngle and setChosenAngles change only
 * the stored angles, so the caller has to repaint and read them back.
 */
#include "transforms/ViewAnglePicture.h"

#include <cmath>


namespace {

constexpr double kDegrees = 180.0 / M_PI;

// Marks of the half dial's outer ring: an angle up to `upTo` takes `mark`.
struct ElevationMark {
  double upTo;
  double mark;
};
const ElevationMark kElevationMarks[] = {{-72, -90}, {-55, -60}, {-38, -45}, {-20, -30}, {-5, -10},
                                         {5, 0},     {20, 10},   {38, 30},   {55, 45},   {72, 60}};

// The marks must stay in ascending order of upTo, because the first one that reaches r wins: 30
// passes 20, stops at 38 and gives 30, while 80 passes them all and gives 90.
double snappedElevation(double r) {
  if (r < -90)
    return r;
  for (const ElevationMark& m : kElevationMarks)
    if (r <= m.upTo)
      return m.mark;
  return 90;
}

// Each mark takes the angles less than 22.5 degrees away: 100 gives 90. From 350 even 315 is too
// far, so the loop ends and 0 covers the range just below a full turn.
double snappedXyAngle(double g) {
  for (int mark = 45; mark < 360; mark += 45)
    if (std::fabs(g - mark) < 22.5)
      return mark;
  return 0;
}

}  // namespace

CViewAnglePicture::~CViewAnglePicture() {
  if (m_image)
    ::DeleteObject(m_image);
}

void CViewAnglePicture::init(CWnd* picture, const CRect& rect) {
  if (picture)
    m_picture = picture;
  m_blackPen.DeleteObject();
  m_greyPen.DeleteObject();
  m_blackPen.CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  m_greyPen.CreatePen(PS_SOLID, 2, RGB(128, 128, 128));
  m_rect = rect;
  buildRegions();
}

// Both regions lie in the dialog's client coordinates, whereas pickAngle wants a point relative to
// the picture's corner, so a caller subtracts the corner between the two.
void CViewAnglePicture::buildRegions() {
  m_compass.DeleteObject();
  m_halfDial.DeleteObject();
  const int left = m_rect.left, top = m_rect.top;
  m_compass.CreateRectRgn(left + gridX(8), top + gridY(8), left + gridX(133), top + gridY(133));
  const int r = 63 * m_rect.Width() / 232;
  const int cx = left + gridX(155), cy = top + gridY(68);
  CRgn half, disc;
  half.CreateRectRgn(cx, cy - r, cx + r, cy + r);
  disc.CreateEllipticRgn(cx - r, cy - r, cx + r, cy + r);
  // CombineRgn writes into a region that already exists, hence the empty one. The half dial is the
  // disc cut down to its right half.
  m_halfDial.CreateRectRgn(0, 0, 0, 0);
  m_halfDial.CombineRgn(&half, &disc, RGN_AND);
}

void CViewAnglePicture::paint(HDC dialog) {
  if (m_picture)
    m_picture->MoveWindow(m_rect.left, m_rect.top, 0, 0);
  const int width = m_rect.Width(), height = m_rect.Height();
  if (width <= 0 || height <= 0)
    return;
  // Created from the dialog's context because a fresh memory context is monochrome and would give
  // a monochrome bitmap. It is kept for later paints and for image() until the destructor frees
  // it.
  if (!m_image)
    m_image = ::CreateCompatibleBitmap(dialog, width, height);
  HDC canvas = ::CreateCompatibleDC(dialog);
  HGDIOBJ previous = ::SelectObject(canvas, m_image);
  CBitmap background;
  if (background.LoadBitmap(7012)) {
    BITMAP size{};
    ::GetObjectW(background, sizeof size, &size);
    HDC source = ::CreateCompatibleDC(dialog);
    HGDIOBJ sourcePrevious = ::SelectObject(source, background);
    ::StretchBlt(canvas, 0, 0, width, height, source, 0, 0, size.bmWidth, std::abs(size.bmHeight), SRCCOPY);
    ::SelectObject(source, sourcePrevious);
    ::DeleteDC(source);
  }
  drawStartAngles(canvas);
  if (m_changed)
    drawChosenAngles(canvas);
  ::BitBlt(dialog, m_rect.left, m_rect.top, width, height, canvas, 0, 0, SRCCOPY);
  ::SelectObject(canvas, previous);
  ::DeleteDC(canvas);
}

void CViewAnglePicture::drawStartAngles(HDC dc) {
  drawAngles(dc, m_greyPen, m_startXy, m_startElevation);
}

void CViewAnglePicture::drawChosenAngles(HDC dc) {
  drawAngles(dc, m_blackPen, m_chosenXy, m_chosenElevation);
}

// Both needles are 20 grid units long, scaled by the height. Screen y grows downwards, so the sine
// is subtracted: at 232 x 170 pixels an XY angle of 90 runs from (71, 68) up to (71, 48).
void CViewAnglePicture::drawAngles(HDC dc, HPEN pen, double xyAngle, double elevation) {
  HGDIOBJ previous = ::SelectObject(dc, pen);
  const double length = 20.0 * m_rect.Height() / 170;
  const struct {
    double x, y, angle;
  } lines[] = {{71, 68, xyAngle}, {155, 68, elevation}};
  for (const auto& line : lines) {
    const int x = gridX(line.x), y = gridY(line.y);
    ::MoveToEx(dc, x, y, nullptr);
    ::LineTo(dc, x + static_cast<int>(length * std::cos(line.angle / kDegrees)),
             y - static_cast<int>(length * std::sin(line.angle / kDegrees)));
  }
  ::SelectObject(dc, previous);
}

// Leaves m_changed alone, so until a choice is made only the grey needles are painted.
void CViewAnglePicture::setAngles(double xyAngle, double elevation) {
  m_startXy = m_chosenXy = xyAngle;
  m_startElevation = m_chosenElevation = elevation;
}

void CViewAnglePicture::setChosenAngles(double xyAngle, double elevation) {
  m_chosenXy = xyAngle;
  m_chosenElevation = elevation;
  m_changed = true;
}

void CViewAnglePicture::getChosenAngles(double& xyAngle, double& elevation) const {
  xyAngle = m_chosenXy;
  elevation = m_chosenElevation;
}

int CViewAnglePicture::pickAngle(POINT point, int which) {
  m_changed = true;
  const int cx = which == 0 ? gridX(71) : gridX(155), cy = which == 0 ? gridY(71) : gridY(68);
  const int dx = point.x - cx, dy = point.y - cy;
  // dy is negated to make angles grow counter-clockwise on screen; the result is then brought into
  // 0 to 360.
  double angle = std::atan2(-dy, dx) * kDegrees;
  if (angle < 0)
    angle += 360;
  const bool outer = static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy))) > 28 * m_rect.Width() / 232;
  if (which == 0) {
    m_chosenXy = outer ? snappedXyAngle(angle) : angle;
  } else if (outer) {
    // The marks run from -90 to 90, so angles past 180 are made negative first: 330 becomes -30
    // and takes the mark -30.
    m_chosenElevation = snappedElevation(angle > 180 ? angle - 360 : angle);
  } else {
    m_chosenElevation = angle <= 90 ? angle : angle - 360;
  }
  return which;
}
