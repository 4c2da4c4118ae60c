/*
 * Keeps a view's camera as position, target, up vector and field size, and derives axes and
 * matrices from them on each request, so the navigation calls only edit that state. Updating a
 * view replays its drawables into a recorder that refills the view's list of circles. A device
 * hands its rectangle to its views, which need it to convert between pixels and drawing units.
 */
#include "oda/Gs.h"

#include "oda/GiWorldDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Draws what a view's own drawables draw, keeping their circles.
class RecordingDraw : public OdGiViewportDraw, public OdGiGeometry {
public:
  explicit RecordingDraw(std::vector<OdGsView::Circle>& circles) : m_circles(circles) {}
  // The interface asks for a mutable geometry from a const method; the cast returns this same
  // object, so circles land in the view's list.
  OdGiGeometry& rawGeometry() const override { return const_cast<RecordingDraw&>(*this); }
  bool regenAbort() const override { return false; }
  void pushModelTransform(const OdGeMatrix3d&) override {}
  void popModelTransform() override {}
  bool draw(const OdDbEntity*) override { return true; }
  void circle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) override {
    m_circles.push_back({center, radius, normal});
  }

private:
  std::vector<OdGsView::Circle>& m_circles;
};

// World draws and viewport draws are the same recording here.
class RecordingWorldDraw : public OdGiWorldDraw {
public:
  explicit RecordingWorldDraw(RecordingDraw& geometry) : m_geometry(geometry) {}
  OdGiGeometry& rawGeometry() const override { return m_geometry; }
  bool regenAbort() const override { return false; }

private:
  RecordingDraw& m_geometry;
};

// A device rectangle may run either way (a window's rows are often counted
// from its bottom corner up).
long width(const OdGsDCRect& rect) { return std::labs(rect.m_max.x - rect.m_min.x); }
long height(const OdGsDCRect& rect) { return std::labs(rect.m_max.y - rect.m_min.y); }

}  // namespace

void OdGsView::setView(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& upVector,
                       double fieldWidth, double fieldHeight, Projection projection) {
  m_position = position;
  m_target = target;
  m_up = upVector;
  m_fieldWidth = fieldWidth;
  m_fieldHeight = fieldHeight;
  m_projection = projection;
}

// z points from the target towards the viewer. y is rebuilt from z and x, so the up vector need
// not be perpendicular to the line of sight. When the two are parallel their cross product
// vanishes and perpVector supplies an x axis.
void OdGsView::eyeAxes(OdGeVector3d& x, OdGeVector3d& y, OdGeVector3d& z) const {
  z = (m_position - m_target).normal();
  x = m_up.crossProduct(z);
  if (x.isZeroLength())
    x = z.perpVector();
  x.normalize();
  y = z.crossProduct(x);
}

// Inverts the eye-to-world system placed at the target, so the target becomes the origin of eye
// space.
OdGeMatrix3d OdGsView::viewingMatrix() const {
  OdGeVector3d x, y, z;
  eyeAxes(x, y, z);
  OdGeMatrix3d eyeToWorld;
  eyeToWorld.setCoordSystem(m_target, x, y, z);
  return eyeToWorld.inverse();
}

// The larger ratio wins so that the whole field fits: 200 by 100 units in 100 by 100 pixels gives
// 2. An empty viewport counts as one pixel to avoid dividing by zero.
double OdGsView::unitsPerPixel() const {
  const double w = std::max(1L, width(m_viewport)), h = std::max(1L, height(m_viewport));
  return std::max(std::fabs(m_fieldWidth) / w, std::fabs(m_fieldHeight) / h);
}

OdGeMatrix3d OdGsView::worldToDeviceMatrix() const {
  const double scale = 1.0 / unitsPerPixel();
  OdGeMatrix3d eyeToDevice;
  eyeToDevice.entry[0][0] = scale;
  // Device rows grow downwards, hence the minus. At 2 units per pixel in a viewport from 0 to 100,
  // the eye point (20, 20) lands on (60, 40), and the target in the middle.
  eyeToDevice.entry[1][1] = -scale;
  eyeToDevice.entry[2][2] = scale;
  eyeToDevice.entry[0][3] = (m_viewport.m_min.x + m_viewport.m_max.x) / 2.0;
  eyeToDevice.entry[1][3] = (m_viewport.m_min.y + m_viewport.m_max.y) / 2.0;
  return eyeToDevice * viewingMatrix();
}

bool OdGsView::add(OdRxObject* drawable, OdGsModel* model) {
  if (!drawable)
    return false;
  // The cast yields null for an object that is not an OdGiDrawable; such an entry stays in the
  // list but update() passes over it.
  m_drawables.push_back({drawable, model, dynamic_cast<OdGiDrawable*>(drawable)});
  return true;
}

// Removes the first match only, so an object added twice needs two calls.
bool OdGsView::erase(OdRxObject* drawable) {
  auto it = std::find_if(m_drawables.begin(), m_drawables.end(),
                         [drawable](const Drawn& drawn) { return drawn.drawable == drawable; });
  if (it == m_drawables.end())
    return false;
  m_drawables.erase(it);
  return true;
}

void OdGsView::eraseAll() {
  m_drawables.clear();
}

void OdGsView::update() {
  ++m_updates;
  // Cleared first, so the list holds the circles of this update alone.
  m_circles.clear();
  RecordingDraw geometry(m_circles);
  RecordingWorldDraw world(geometry);
  for (const Drawn& drawn : m_drawables) {
    if (!drawn.own)
      continue;
    OdGiDrawableTraits traits;
    drawn.own->setAttributes(&traits);
    // A false from worldDraw asks for the view-dependent drawing, which records into the same
    // list.
    if (!drawn.own->worldDraw(&world))
      drawn.own->viewportDraw(&geometry);
  }
}

// Reads the vector in eye axes and moves position and target together, which keeps the viewing
// direction and distance.
void OdGsView::dolly(const OdGeVector3d& eyeVector) {
  OdGeVector3d x, y, z;
  eyeAxes(x, y, z);
  const OdGeVector3d move = x * eyeVector.x + y * eyeVector.y + z * eyeVector.z;
  m_position += move;
  m_target += move;
}

void OdGsView::roll(double angle) {
  OdGeVector3d x, y, z;
  eyeAxes(x, y, z);
  m_up = y.rotateBy(angle, z);
}

void OdGsView::orbit(double xAngle, double yAngle) {
  // The axes are computed afresh for the second turn, so it goes about the y axis as the first
  // turn left it. Turning the up vector along with the position keeps the view from flipping when
  // it passes over the pole.
  for (int step = 0; step < 2; ++step) {
    OdGeVector3d x, y, z;
    eyeAxes(x, y, z);
    const double angle = step == 0 ? xAngle : yAngle;
    const OdGeVector3d axis = step == 0 ? x : y;
    if (angle == 0)
      continue;
    OdGeVector3d offset = m_position - m_target;
    m_position = m_target + offset.rotateBy(angle, axis);
    m_up = y.rotateBy(angle, axis);
  }
}

// A factor of 2 halves the field and so doubles the size on screen; zero and negative factors are
// ignored.
void OdGsView::zoom(double factor) {
  if (factor <= 0)
    return;
  m_fieldWidth /= factor;
  m_fieldHeight /= factor;
}

void OdGsView::zoomWindow(const OdGePoint2d& corner1, const OdGePoint2d& corner2) {
  // Taken before the field changes, as the corners are pixels at the old scale. In a 100 by 100
  // viewport at 1 unit per pixel, corners (50, 50) and (100, 100) move the view by (25, 25) and
  // set a 50 by 50 field.
  const double units = unitsPerPixel();
  const double w = width(m_viewport), h = height(m_viewport);
  const double dx = std::fabs(corner2.x - corner1.x) * units, dy = std::fabs(corner2.y - corner1.y) * units;
  if (dx <= 0 || dy <= 0)
    return;
  const OdGeVector3d centre(((corner1.x + corner2.x) / 2 - w / 2) * units, ((corner1.y + corner2.y) / 2 - h / 2) * units,
                            0);
  dolly(centre);
  m_fieldWidth = dx;
  m_fieldHeight = dy;
}

void OdGsDevice::onSize(const OdGsDCRect& rect) {
  m_rect = rect;
  for (OdGsView* view : m_views)
    view->setViewport(rect);
}

// The view takes the device's current rectangle at once, without waiting for the next onSize.
void OdGsDevice::addView(OdGsView* view) {
  if (!view)
    return;
  view->m_device = this;
  view->setViewport(m_rect);
  m_views.push_back(view);
}

// The view's link back is cleared while the iterator is still valid, before the entry is removed.
// Returns false for a view that is not on this device.
bool OdGsDevice::eraseView(OdGsView* view) {
  auto it = std::find(m_views.begin(), m_views.end(), view);
  if (it == m_views.end())
    return false;
  (*it)->m_device = nullptr;
  m_views.erase(it);
  return true;
}

void OdGiViewport::getNumPixelsInUnitSquare(const OdGePoint3d&, OdGePoint2d& pixelDensity) const {
  pixelDensity = OdGePoint2d(1, 1);
}

// The one static object is shared by all draws that do not override this, so it cannot carry
// settings for any one of them.
OdGiSubEntityTraits& OdGiCommonDraw::subEntityTraits() const {
  static OdGiSubEntityTraits ignoring;
  return ignoring;
}

OdGiViewport& OdGiViewportDraw::viewport() const {
  static OdGiViewport unitView;
  return unitView;
}
