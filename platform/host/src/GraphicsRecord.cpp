// The recorder that previews draw into, in the current view.
#include <vector>

#include "host/Graphics.h"
#include "host/Views.h"
#include "oda/DbCurve.h"
#include "oda/GiWorldDraw.h"
#include "oda/RxClass.h"

namespace {

// One list for all recorders: primitives of successive qvhostDrawEntity calls pile up here until
// qvhostClearDrawnPrimitives runs.
std::vector<QvDrawnPrimitive>& drawn() {
  static std::vector<QvDrawnPrimitive> primitives;
  return primitives;
}

class CurrentView : public OdGiViewport {
public:
  void getNumPixelsInUnitSquare(const OdGePoint3d&, OdGePoint2d& pixelDensity) const override {
    // The same density goes to both axes and the point is ignored, so the scale is uniform over
    // the whole view.
    const double density = qvhostPixelsPerUnit();
    pixelDensity = OdGePoint2d(density, density);
  }
};

// Remembers the traits last set while an entity draws. They stay in force for each later primitive
// until set again, as nothing here resets them between primitives.
class Look : public OdGiSubEntityTraits {
public:
  void setColor(int16_t colorIndex) override { m_colorIndex = colorIndex; }
  void setTrueColor(const OdCmEntityColor& color) override { m_trueColor = color; }
  void setLineType(const OdDbObjectId& linetype) override { m_linetype = linetype; }
  void setLineTypeScale(double scale) override { m_linetypeScale = scale; }
  void setFillType(OdGiFillType fillType) override { m_fillType = fillType; }
  void setTransparency(uint8_t alpha) override { m_alpha = alpha; }

  // Stamps the current traits on a new primitive; the caller adds the geometry. Later trait
  // changes don't reach primitives already made.
  QvDrawnPrimitive primitive(QvDrawnPrimitive::Kind kind) const {
    QvDrawnPrimitive made{};
    made.kind = kind;
    made.colorIndex = m_colorIndex;
    made.trueColor = m_trueColor;
    made.fillType = m_fillType;
    made.linetype = m_linetype;
    made.linetypeScale = m_linetypeScale;
    made.alpha = m_alpha;
    return made;
  }

private:
  int m_colorIndex = 256;
  OdCmEntityColor m_trueColor;
  int m_fillType = 0;
  OdDbObjectId m_linetype;
  double m_linetypeScale = 1.0;
  int m_alpha = -1;
};

// Turns the drawing calls of an entity into QvDrawnPrimitive records. Points pass through the
// current model transform, and the look comes from the traits set just before the call.
class Recorder : public OdGiGeometry {
public:
  void pushModelTransform(const OdGeMatrix3d& transform) override {
    // Each entry is the full product down to that level, so the last one alone maps a point
    // outwards. After pushing A and then B the stack holds A and A*B, and a point goes through B
    // first.
    m_transforms.push_back(m_transforms.empty() ? transform : m_transforms.back() * transform);
  }
  void popModelTransform() override {
    // A pop without a matching push is ignored, as pop_back on an empty vector is undefined.
    if (!m_transforms.empty())
      m_transforms.pop_back();
  }
  bool draw(const OdDbEntity* drawable) override;
  void circle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) override {
    QvDrawnPrimitive made = m_look.primitive(QvDrawnPrimitive::kCircle);
    made.points.push_back(placed(center));
    made.radius = radius;
    made.normal = normal;
    drawn().push_back(made);
  }
  void polyline(int32_t count, const OdGePoint3d* points, const OdGeVector3d* normal, int64_t) override {
    QvDrawnPrimitive made = m_look.primitive(QvDrawnPrimitive::kPolyline);
    // A null point array still records a polyline, one without points.
    for (int32_t i = 0; points && i < count; ++i)
      made.points.push_back(placed(points[i]));
    if (normal)
      made.normal = *normal;
    drawn().push_back(made);
  }
  Look& look() { return m_look; }

private:
  OdGePoint3d placed(const OdGePoint3d& p) const {
    // Copies the point before transforming it, because transformBy changes the object it is called
    // on.
    return m_transforms.empty() ? p : OdGePoint3d(p).transformBy(m_transforms.back());
  }

  std::vector<OdGeMatrix3d> m_transforms;
  Look m_look;
};

class WorldDraw : public OdGiWorldDraw {
public:
  explicit WorldDraw(Recorder& recorder) : m_recorder(recorder) {}
  OdGiGeometry& rawGeometry() const override { return m_recorder; }
  bool regenAbort() const override { return false; }
  // World and viewport drawing hand out the same Look, so traits set during worldDraw still hold
  // if viewportDraw follows.
  OdGiSubEntityTraits& subEntityTraits() const override { return m_recorder.look(); }

private:
  Recorder& m_recorder;
};

class ViewportDraw : public OdGiViewportDraw {
public:
  explicit ViewportDraw(Recorder& recorder) : m_recorder(recorder) {}
  OdGiGeometry& rawGeometry() const override { return m_recorder; }
  bool regenAbort() const override { return false; }
  OdGiSubEntityTraits& subEntityTraits() const override { return m_recorder.look(); }
  OdGiViewport& viewport() const override { return m_view; }

private:
  Recorder& m_recorder;
  mutable CurrentView m_view;
};

// viewportDraw gets its turn only when worldDraw returns false, which asks for drawing per
// viewport. Both passes write to the same recorder, so anything worldDraw drew before returning
// false stays in the list.
void drawInto(Recorder& recorder, const OdDbEntity* entity) {
  WorldDraw world(recorder);
  if (!entity->worldDraw(&world)) {
    ViewportDraw viewport(recorder);
    entity->viewportDraw(&viewport);
  }
}

// Records a nested entity twice over: first a kEntity entry with its class name, then whatever the
// entity itself draws. The entry therefore comes ahead of its parts in the list.
bool Recorder::draw(const OdDbEntity* drawable) {
  if (!drawable)
    return false;
  QvDrawnPrimitive made = m_look.primitive(QvDrawnPrimitive::kEntity);
  made.className = drawable->isA()->name().c_str();
  if (auto* curve = odrxCast<OdDbCurve>(drawable)) {
    OdGePoint3d start, end;
    // Both ends must be had, or neither is recorded; a curve that can't give them leaves the entry
    // with no points.
    if (curve->getStartPoint(start) == eOk && curve->getEndPoint(end) == eOk) {
      made.points.push_back(placed(start));
      made.points.push_back(placed(end));
    }
  }
  drawn().push_back(made);
  // Passing this same recorder on keeps the transforms and traits in force for the nested entity.
  drawInto(*this, drawable);
  return true;
}

}  // namespace

void qvhostDrawEntity(const OdDbEntity* entity) {
  if (!entity)
    return;
  // A fresh recorder for each call starts with no transform and default traits, so nothing carries
  // over from the entity drawn before.
  Recorder recorder;
  drawInto(recorder, entity);
}

const std::vector<QvDrawnPrimitive>& qvhostDrawnPrimitives() {
  return drawn();
}

void qvhostClearDrawnPrimitives() {
  drawn().clear();
}
