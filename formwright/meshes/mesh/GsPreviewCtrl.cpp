/*
 * Shows a 3D view in a static control and lets the mouse pan, zoom and orbit it. createGraphics
 * builds the device, view and model on the control's window and releaseGraphics takes them down. A
 * button press stores m_anchor and m_buttonHeld, and OnMouseMove reads them with the mode flags to
 * choose between rubber band, pan and orbit. Choices from the right-click menu arrive in
 * OnCommand, which notes them and passes them to the parent.
 */
#include "meshes/mesh/GsPreviewCtrl.h"

#include <algorithm>
#include <cmath>

#include "core/ResString.h"
#include "mfc/Dc.h"
#include "verbhub3d/ResourceHandle.h"

IMPLEMENT_DYNAMIC(CGsPreviewCtrl, CStatic)

BEGIN_MESSAGE_MAP(CGsPreviewCtrl, CStatic)
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_MOUSEWHEEL()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MBUTTONDOWN()
  ON_WM_MBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

namespace {

constexpr double kQuarterTurn = 1.570796326795;

// Pixels to eye coordinates: the viewing transform after the inverse of
// world to device.
OdGeMatrix3d pixelsToEye(const OdGsView& view) {
  return view.viewingMatrix() * view.worldToDeviceMatrix().inverse();
}

void viewportSize(const OdGsView& view, OdGsDCRect& rect, long& width, long& height) {
  view.getViewport(rect);
  width = rect.m_max.x - rect.m_min.x;
  height = rect.m_max.y - rect.m_min.y;
}

}  // namespace

// A view of 299 by 199 pixels gives (199 + 1) * 0.4 = 80. The drawn circle and turnTrackball share
// this radius, so the circle shows the ball the mouse turns.
double trackballRadius(long width, long height) {
  return static_cast<double>(static_cast<float>(std::min(width, height) + 1) * 0.4f);
}

uint32_t OrbitGadget::subSetAttributes(OdGiDrawableTraits* traits) const {
  OdCmEntityColor green;
  green.setRGB(0, 200, 0);
  traits->setTrueColor(green);
  return 0;
}

void OrbitGadget::subViewportDraw(OdGiViewportDraw* draw) const {
  if (!draw || !m_view)
    return;
  OdGsDCRect rect;
  long width = 0, height = 0;
  viewportSize(*m_view, rect, width, height);
  // Worked out at each draw, so the circle keeps its size in pixels at any zoom. Its normal lies
  // along the line of sight, which shows it face on.
  const double unitsPerPixel = pixelsToEye(*m_view).scale();
  draw->geometry().circle(m_view->target(), unitsPerPixel * trackballRadius(width, height),
                          m_view->target() - m_view->position());
}

CGsPreviewCtrl::~CGsPreviewCtrl() {
  releaseGraphics();
}

void CGsPreviewCtrl::loadCursors() {
  HINSTANCE resources = g_ResourceHandle();
  m_panCursor = LoadCursorW(resources, MAKEINTRESOURCEW(3502));
  m_zoomCursor = LoadCursorW(resources, MAKEINTRESOURCEW(3500));
  m_orbitCursor = LoadCursorW(resources, MAKEINTRESOURCEW(3501));
}

void CGsPreviewCtrl::createGraphics() {
  // Later calls return here. The window must exist by the first one, as the device is made on
  // m_hWnd and sized from its client area.
  if (m_manager)
    return;
  m_manager = qvgsGetGsManager(nullptr);
  m_factory = m_manager->classFactory();
  m_device = m_manager->createDevice(m_hWnd);
  CRect client;
  GetClientRect(&client);
  OdGsDCRect size;
  size.m_max = {client.Width(), client.Height()};
  m_device->onSize(size);
  m_view = m_factory->createView();
  m_model = m_manager->createModel();
  m_ownsModel = true;
  m_view->add(&m_gadget, nullptr);
  m_gadget.setView(m_view);
  m_device->addView(m_view);
}

void CGsPreviewCtrl::releaseGraphics() {
  // The view goes first, while the device and the factory it needs are still there. The pointers
  // are cleared, so a repeated call, such as the destructor's, frees nothing twice.
  if (m_view) {
    m_view->eraseAll();
    if (m_device)
      m_device->eraseView(m_view);
    m_factory->deleteView(m_view);
    m_view = nullptr;
  }
  // A model that is not owned is only let go of.
  if (m_model && m_ownsModel)
    m_manager->destroyModel(m_model);
  m_model = nullptr;
  if (m_device)
    m_manager->destroyDevice(m_device);
  m_device = nullptr;
}

void CGsPreviewCtrl::redraw() {
  if (!m_view)
    return;
  m_view->invalidate();
  m_view->update();
}

bool CGsPreviewCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int command = LOWORD(wParam);
  // Numbers up to kOrbitCommand are navigation, those above it visual styles, so a new command
  // must be numbered on the right side. The members set here supply the menu's marks.
  if (command <= static_cast<int>(kOrbitCommand))
    m_navigationCommand = command;
  else
    m_visualStyle = command;
  CWnd* parent = GetParent();
  return parent && parent->SendMessage(WM_COMMAND, wParam, lParam) != 0;
}

void CGsPreviewCtrl::OnPaint() {
  // The constructor validates the window, though nothing is drawn through it; without that Windows
  // would keep sending WM_PAINT.
  CPaintDC validated(this);
  redraw();
}

void CGsPreviewCtrl::OnSize(UINT, int width, int height) {
  // A size message can come before createGraphics, which reads the client size itself.
  if (!m_device)
    return;
  OdGsDCRect size;
  size.m_max = {width, height};
  m_device->onSize(size);
}

bool CGsPreviewCtrl::OnMouseWheel(UINT, short delta, CPoint) {
  if (m_view) {
    // Only the sign of delta counts: 120 and 240 both zoom by 1.5.
    m_view->zoom(delta < 0 ? 0.5 : 1.5);
    Invalidate(true);
  }
  ::SetCursor(m_zoomCursor);
  return true;
}

void CGsPreviewCtrl::OnLButtonDown(UINT, CPoint point) {
  m_buttonHeld = true;
  if (zoomWindowMode) {
    // Keeps the first move from trying to erase a band that was not drawn yet.
    m_bandDrawn = false;
    m_anchor = point;
    return;
  }
  if (panMode) {
    SetCapture();
    ::SetCursor(m_panCursor);
  } else {
    SetFocus();
    SetCapture();
    ::SetCursor(m_orbitCursor);
  }
  m_anchor = point;
}

void CGsPreviewCtrl::OnMButtonDown(UINT, CPoint point) {
  // panMode is on only while the middle button is held; OnMButtonUp ends it.
  panMode = true;
  m_buttonHeld = true;
  SetCapture();
  ::SetCursor(m_panCursor);
  m_anchor = point;
}

void CGsPreviewCtrl::OnMButtonUp(UINT, CPoint) {
  ::ReleaseCapture();
  panMode = false;
  m_buttonHeld = false;
}

void CGsPreviewCtrl::OnLButtonUp(UINT, CPoint) {
  if (zoomWindowMode && m_buttonHeld) {
    m_buttonHeld = false;
    m_bandDrawn = false;
    if (m_view) {
      CRect client;
      GetClientRect(&client);
      // Mouse y grows downwards: in a client area 200 high, y = 30 becomes 170.
      const double bottom = client.bottom;
      // The corners as dragged, measured up from the bottom.
      m_view->zoomWindow(OdGePoint2d(m_anchor.x, bottom - m_anchor.y),
                         OdGePoint2d(m_bandEnd.x, bottom - m_bandEnd.y));
      redraw();
    }
    return;
  }
  m_buttonHeld = false;
  ::ReleaseCapture();
}

void CGsPreviewCtrl::OnMouseMove(UINT, CPoint point) {
  if (!m_view)
    return;
  if (zoomWindowMode) {
    if (!m_buttonHeld)
      return;
    // The old band has to go first, at the very corners it was drawn with.
    if (m_bandDrawn)
      drawRubberBand(m_anchor, m_bandEnd);
    drawRubberBand(m_anchor, point);
    m_bandDrawn = true;
    m_bandEnd = point;
    return;
  }
  if (panMode && m_buttonHeld) {
    // Anchor minus point moves the camera against the mouse, so the scene follows it: from x = 100
    // to 110 gives -10. The anchor then moves along, so that each message carries only its own
    // step.
    OdGeVector3d move(m_anchor.x - point.x, m_anchor.y - point.y, 0);
    move.transformBy(pixelsToEye(*m_view));
    m_view->dolly(move);
    Invalidate(true);
    m_anchor = point;
  }
  if (orbitMode && m_buttonHeld) {
    turnTrackball(m_anchor, point);
    Invalidate(true);
    m_anchor = point;
  }
}

// Turns the view by the angle between two points on the ball, about the axis at right angles to
// both. Roll and orbit first bring that axis into position, the third step makes the turn, and the
// first two are then undone in reverse order.
void CGsPreviewCtrl::turnTrackball(const CPoint& from, const CPoint& to) {
  OdGsDCRect rect;
  long width = 0, height = 0;
  viewportSize(*m_view, rect, width, height);
  const int cx = static_cast<int>(static_cast<float>(width + 1) * 0.5f + rect.m_min.x);
  const int cy = static_cast<int>(static_cast<float>(height + 1) * 0.5f + rect.m_min.y);
  const double radius = trackballRadius(width, height);
  // A pixel on the ball, or on its rim when outside.
  auto onBall = [&](const CPoint& p) {
    // y is flipped to point up. A point two radii to the right of the centre ends on the rim as
    // (1, 0, 0).
    OdGeVector3d v((p.x - cx) / radius, (cy - p.y) / radius, 0);
    const double inPlane = v.x * v.x + v.y * v.y;
    if (inPlane > 1)
      v.normalize();
    else
      v.z = std::sqrt(1 - inPlane);
    return v;
  };
  const OdGeVector3d axis = onBall(from).crossProduct(onBall(to));
  const double alpha = std::atan2(axis.x, axis.y);
  // Between unit vectors this length is the sine of the angle. A drag from the centre to half a
  // radius right gives the axis (0, 0.5, 0): alpha is 0, beta is pi and the turn is 30 degrees.
  const double turn = axis.length();
  // Two equal points give an axis of length 0, which must not be divided by.
  const double beta = turn != 0 ? std::acos(axis.z / turn) + kQuarterTurn : kQuarterTurn;
  m_view->roll(alpha);
  m_view->orbit(0, beta);
  // The limit keeps a length that rounding pushed just past 1 from making asin fail.
  m_view->orbit(std::asin(std::min(1.0, turn)), 0);
  m_view->orbit(0, -beta);
  m_view->roll(-alpha);
}

void CGsPreviewCtrl::drawRubberBand(const CPoint& a, const CPoint& b) {
  // A dotted rectangle drawn in XOR: drawing it again takes it away.
  CClientDC dc(this);
  // Sorted, because the drag can go in any direction.
  RECT band{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  ::DrawFocusRect(dc.m_hDC, &band);
}

void CGsPreviewCtrl::OnRButtonUp(UINT, CPoint point) {
  // TrackPopupMenu takes screen coordinates, the message brings client ones.
  ClientToScreen(&point);
  m_styleMenu.CreatePopupMenu();
  const struct {
    UINT command;
    unsigned id;
    const wchar_t* text;
  } styles[] = {{kHiddenStyle, 3508, L"三维隐藏"},
                {kWireframeStyle, 3509, L"三维线框"},
                {kConceptualStyle, 3510, L"概念"},
                {kRealisticStyle, 3511, L"真实"}};
  for (const auto& style : styles)
    m_styleMenu.AppendMenu(MF_STRING, style.command, loadResString(style.id, style.text).text());
  // Marks the current style and clears the others, which works only for numbers between the two
  // ends.
  m_styleMenu.CheckMenuRadioItem(kHiddenStyle, kRealisticStyle, static_cast<UINT>(m_visualStyle), MF_BYCOMMAND);
  m_styleMenu.SetDefaultItem(static_cast<UINT>(m_visualStyle));
  m_menu.CreatePopupMenu();
  m_menu.AppendMenu(MF_STRING | MF_USECHECKBITMAPS, kStandardView, loadResString(3503, L"范围缩放").text());
  m_menu.AppendMenu(MF_SEPARATOR);
  m_menu.AppendMenu(MF_STRING | MF_USECHECKBITMAPS, kPanCommand, loadResString(3504, L"平移").text());
  m_menu.AppendMenu(MF_STRING | MF_USECHECKBITMAPS, kZoomCommand, loadResString(3505, L"缩放").text());
  m_menu.AppendMenu(MF_STRING | MF_USECHECKBITMAPS, kOrbitCommand, loadResString(3506, L"动态观察").text());
  m_menu.AppendMenu(MF_SEPARATOR);
  m_menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(&m_styleMenu), loadResString(3507, L"视觉样式").text());
  m_menu.CheckMenuRadioItem(kStandardView, kOrbitCommand, static_cast<UINT>(m_navigationCommand), MF_BYCOMMAND);
  m_menu.SetDefaultItem(static_cast<UINT>(m_navigationCommand));
  // The chosen item comes back to this window as WM_COMMAND and so reaches OnCommand.
  m_menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, point.x, point.y, this);
  m_menu.DestroyMenu();
  m_styleMenu.DestroyMenu();
}
