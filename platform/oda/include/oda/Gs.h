// The graphics system, recorded: a device stands for a window's drawing
// surface, a view for a camera on it, a model for the cache of what views
// show. Views keep their camera and their drawables and count what they
// were asked to redraw; nothing is rendered.
//
// Device pixels run right and down from the device rectangle's minimum
// corner. Eye coordinates have their origin at the target, Z towards the
// camera and Y along the up vector; a parallel view fits its field into
// its viewport, so one pixel is max(field width / viewport width, field
// height / viewport height) drawing units.
#pragma once
#include <vector>

#include "oda/GeMatrix3d.h"
#include "oda/GePoint2d.h"
#include "oda/GiDrawable.h"

class OdGsDevice;
class OdGsView;

struct OdGsDCPoint {
  long x = 0, y = 0;
};

struct OdGsDCRect {
  OdGsDCPoint m_min, m_max;
};

class QVODA_API OdGsModel {
public:
  virtual ~OdGsModel() = default;
};

class QVODA_API OdGsView {
public:
  enum Projection { kParallel = 0, kPerspective = 1 };
  enum RenderMode { k2DOptimized = 0, kWireframe = 1, kHiddenLine = 2, kFlatShaded = 3, kGouraudShaded = 4 };

  struct Drawn {
    OdRxObject* drawable;
    OdGsModel* model;
    OdGiDrawable* own;  // the drawable when it draws itself here, else null
  };
  // A circle a drawable drew in the last update.
  struct Circle {
    OdGePoint3d center;
    double radius;
    OdGeVector3d normal;
  };

  virtual ~OdGsView() = default;

  void setView(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& upVector,
               double fieldWidth, double fieldHeight, Projection projection = kParallel);
  OdGePoint3d position() const { return m_position; }
  OdGePoint3d target() const { return m_target; }
  OdGeVector3d upVector() const { return m_up; }
  double fieldWidth() const { return m_fieldWidth; }
  double fieldHeight() const { return m_fieldHeight; }
  bool isPerspective() const { return m_projection == kPerspective; }

  // The view's rectangle in device pixels (the whole device).
  void getViewport(OdGsDCRect& rect) const { rect = m_viewport; }
  void setViewport(const OdGsDCRect& rect) { m_viewport = rect; }
  // World to eye, and world to device pixels.
  double unitsPerPixel() const;
  OdGeMatrix3d viewingMatrix() const;
  OdGeMatrix3d worldToDeviceMatrix() const;

  void setMode(RenderMode mode) { m_mode = mode; }
  RenderMode mode() const { return m_mode; }

  // A drawable is a drawing's object or an OdGiDrawable; it is shown until
  // erased, never owned, and never looked into after it was added (a
  // drawing's object may go before the view lets it go).
  bool add(OdRxObject* drawable, OdGsModel* model);
  bool erase(OdRxObject* drawable);
  void eraseAll();
  const std::vector<Drawn>& drawables() const { return m_drawables; }

  void invalidate() { ++m_invalidations; }
  // Draws the drawables that are not a drawing's objects (their circles
  // are recorded) and counts the update.
  void update();
  int invalidations() const { return m_invalidations; }
  int updates() const { return m_updates; }
  const std::vector<Circle>& circles() const { return m_circles; }

  // Moves camera and target by a vector in eye coordinates.
  void dolly(const OdGeVector3d& eyeVector);
  // Turns the up vector about the line of sight, counter-clockwise as the
  // camera sees it.
  void roll(double angle);
  // Turns the camera about the target: about the eye X axis, then about
  // the eye Y axis.
  void orbit(double xAngle, double yAngle);
  // A factor above 1 enlarges (the field shrinks).
  void zoom(double factor);
  // The view shows the window between two corners, in pixels from the
  // viewport's lower-left corner (Y up).
  void zoomWindow(const OdGePoint2d& corner1, const OdGePoint2d& corner2);

  OdGsDevice* device() const { return m_device; }

private:
  friend class OdGsDevice;
  // The eye axes in world coordinates.
  void eyeAxes(OdGeVector3d& x, OdGeVector3d& y, OdGeVector3d& z) const;

  OdGePoint3d m_position{0, 0, 1}, m_target;
  OdGeVector3d m_up{0, 1, 0};
  double m_fieldWidth = 1, m_fieldHeight = 1;
  Projection m_projection = kParallel;
  RenderMode m_mode = k2DOptimized;
  OdGsDCRect m_viewport;
  std::vector<Drawn> m_drawables;
  std::vector<Circle> m_circles;
  int m_invalidations = 0, m_updates = 0;
  OdGsDevice* m_device = nullptr;
};

class QVODA_API OdGsDevice {
public:
  virtual ~OdGsDevice() = default;
  // The size of the drawing surface; every view takes it as its viewport.
  void onSize(const OdGsDCRect& rect);
  const OdGsDCRect& outputRect() const { return m_rect; }
  void addView(OdGsView* view);
  bool eraseView(OdGsView* view);
  int numViews() const { return static_cast<int>(m_views.size()); }
  OdGsView* viewAt(int index) const { return m_views[static_cast<size_t>(index)]; }

private:
  OdGsDCRect m_rect;
  std::vector<OdGsView*> m_views;
};
