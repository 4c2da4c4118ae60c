/*
 * Builds preview arrows from the offset markers of surfaces and regions and redraws them at a
 * steady screen size. The shafts are laid out first, from marker points and vectors. The head
 * lines and the mirrored copies get their final places when a viewport is drawn, because drawing
 * first runs the geometry update. The current arrow length and the pixel density it was computed
 * for are kept between draws and must change together.
 */
#include "surfoffset/SurfOffsetArrows.h"

#include <cmath>

#include "core/CommandContext.h"
#include "core/OpenObject.h"
#include "host/DocManager.h"
#include "host/SysVars.h"
#include "oda/DbDatabase.h"
#include "oda/DbPlaneSurface.h"
#include "oda/DbRegion.h"
#include "oda/DbSurface.h"
#include "oda/GiWorldDraw.h"
#include "sharedkit/tvutads.h"

namespace {

// Half the angle between an arrow's head lines.
const double kHeadAngle = 0.39269908169872414;

// The offset markers of a surface, or of the plane surface of a region.
OdResult markersOf(const OdDbEntity* entity, OdGePoint3dArray& points, OdArray<OdGeVector3d>& vectors) {
  auto* region = odrxCast<OdDbRegion>(entity);
  if (!region)
    return oddbSurfOffsetMarkers(entity, points, vectors);
  // A region has no markers of its own here, so a temporary plane surface stands in for it and
  // ends with this function; the points and vectors outlive it.
  OdDbPlaneSurface surface;
  if (surface.createFromRegion(region) != eOk)
    return eInvalidInput;
  return oddbSurfOffsetMarkers(&surface, points, vectors);
}

OdGeVector3d viewDirection() {
  OdGeVector3d direction = OdGeVector3d::kZAxis;
  tvutads::getCurViewDirection(direction);
  return direction;
}

}  // namespace

bool CQvSurfOffsetArrowsEntity::buildFor(std::unique_ptr<CQvSurfOffsetArrowsEntity>& cell,
                                         const OdArray<OdDbObjectId>& ids) {
  if (ids.isEmpty())
    return false;
  for (const OdDbObjectId& id : ids) {
    OdDbEntity* entity = nullptr;
    if (openObjectAs(entity, id, OdDb::kForRead) != eOk)
      continue;
    OdGePoint3dArray points;
    OdArray<OdGeVector3d> vectors;
    if (markersOf(entity, points, vectors) == eOk) {
      // The cell is made only once an object has given markers, so it can still be null although
      // the function returns true.
      if (!cell)
        cell = std::make_unique<CQvSurfOffsetArrowsEntity>();
      cell->addArrows(entity, points, vectors);
    }
    // The close comes after addArrows, which still reads the layer and colour from the open
    // entity.
    entity->close();
  }
  return true;
}

void CQvSurfOffsetArrowsEntity::takeDisplayProperties(OdDbLine& line, const OdDbEntity* source) {
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  if (!database || !source)
    return;
  line.setLayer(source->layerId());
  line.setColor(source->color());
  // Linetype and scale are fixed rather than copied, so a dashed source still gets continuous
  // arrows.
  line.setLinetype(database->getLinetypeContinuousId());
  line.setLinetypeScale(1.0);
  line.setLineWeight(OdDb::kLnWtByLwDefault);
}

bool CQvSurfOffsetArrowsEntity::addArrows(const OdDbEntity* source, const OdGePoint3dArray& points,
                                          const OdArray<OdGeVector3d>& vectors) {
  if (!source || points.isEmpty() || points.size() != vectors.size())
    return false;
  double viewSize = 0;
  tvutads::getVar(L"VIEWSIZE", viewSize);
  // A tenth of the view height: a VIEWSIZE of 50 gives shafts of length 5. With no usable value
  // the length is 100.
  m_arrowLength = viewSize != 0 ? 0.1 * viewSize : 100;
  Entry entry(points.size());
  for (unsigned i = 0; i < points.size(); ++i) {
    Arrow& arrow = entry[i];
    for (OdDbLine* line : {&arrow.head1, &arrow.head2, &arrow.shaft})
      takeDisplayProperties(*line, source);
    // Only the shaft is placed here; updateGeometry derives the head lines from it.
    arrow.shaft.setStartPoint(points[i]);
    arrow.shaft.setEndPoint(points[i] + vectors[i].normal() * m_arrowLength);
  }
  m_arrows.push_back(std::move(entry));
  return true;
}

// Makes plain copies with the same entry and arrow indices, not yet mirrored; updateGeometry
// relies on the matching indices and does the mirroring. The copies are made once, so arrows must
// be added before the first flipped or both mode.
void CQvSurfOffsetArrowsEntity::buildFlipped() {
  for (const Entry& entry : m_arrows) {
    Entry flipped(entry.size());
    for (size_t i = 0; i < entry.size(); ++i) {
      const OdDbLine* from[3] = {&entry[i].head1, &entry[i].head2, &entry[i].shaft};
      OdDbLine* to[3] = {&flipped[i].head1, &flipped[i].head2, &flipped[i].shaft};
      for (int k = 0; k < 3; ++k) {
        to[k]->setPropertiesFrom(from[k]);
        to[k]->setStartPoint(from[k]->startPoint());
        to[k]->setEndPoint(from[k]->endPoint());
      }
    }
    m_flippedArrows.push_back(std::move(flipped));
  }
}

bool CQvSurfOffsetArrowsEntity::setMode(int mode) {
  CTvCommandContext* context = getActiveCommandContext();
  QvTransientManager* transients = context ? context->transientManager() : nullptr;
  if (!transients)
    return false;
  // Without arrows the stored mode stays as it was.
  if (m_arrows.empty()) {
    transients->updateTransient();
    return false;
  }
  m_mode = mode;
  if ((mode == kFlipped || mode == kBoth) && m_flippedArrows.empty())
    buildFlipped();
  transients->updateTransient();
  return mode >= kArrows && mode <= kBoth;
}

void CQvSurfOffsetArrowsEntity::updateGeometry(double length) {
  if (length != 0)
    m_arrowLength = length;
  else if (m_arrowLength == 0)
    return;
  const OdGeVector3d view = viewDirection();
  for (size_t e = 0; e < m_arrows.size(); ++e)
    for (size_t a = 0; a < m_arrows[e].size(); ++a) {
      Arrow& arrow = m_arrows[e][a];
      const OdGePoint3d start = arrow.shaft.startPoint();
      // The direction is taken from the shaft as it stands, so the start point stays fixed and
      // only the length changes.
      const OdGeVector3d along = (arrow.shaft.endPoint() - start).normal();
      const OdGePoint3d tip = start + along * m_arrowLength;
      arrow.shaft.setEndPoint(tip);
      const OdGeVector3d back = start - tip;
      const double head = 0.3 * m_arrowLength;
      // Turning about the view direction spreads the head by 22.5 degrees to each side as the
      // viewer sees it. For a shaft of 10 the head lines are 3 long.
      const OdGeVector3d d1 = OdGeVector3d(back).rotateBy(kHeadAngle, view).normal();
      OdGeVector3d d2 = OdGeVector3d(back).rotateBy(-kHeadAngle, view).normal();
      const OdGePoint3d h1 = tip + d1 * head;
      // The second head line lies in the plane of the shaft and the first.
      const OdGeVector3d normal = (tip - start).crossProduct(h1 - start);
      // When the shaft points along the view, the rotation leaves its direction unchanged and the
      // normal is zero; normalizing it would be meaningless, so the step is skipped.
      if (!normal.isZeroLength()) {
        const OdGeVector3d n = normal.normal();
        d2 = (d2 - n * d2.dotProduct(n)).normal();
      }
      arrow.head1.setStartPoint(tip);
      arrow.head1.setEndPoint(h1);
      arrow.head2.setStartPoint(tip);
      arrow.head2.setEndPoint(tip + d2 * head);
      if (e >= m_flippedArrows.size() || a >= m_flippedArrows[e].size())
        continue;
      Arrow& flipped = m_flippedArrows[e][a];
      // The mirror plane passes through the start, square to the shaft: a shaft from z = 0 to z =
      // 5 becomes one from 0 to -5. Copying the fresh arrow before each mirroring keeps repeated
      // updates from turning it back and forth.
      const OdGeMatrix3d mirror = OdGeMatrix3d::mirroring(OdGePlane(start, along));
      OdDbLine* from[3] = {&arrow.head1, &arrow.head2, &arrow.shaft};
      OdDbLine* to[3] = {&flipped.head1, &flipped.head2, &flipped.shaft};
      for (int k = 0; k < 3; ++k) {
        to[k]->setStartPoint(from[k]->startPoint());
        to[k]->setEndPoint(from[k]->endPoint());
        to[k]->transformBy(mirror);
      }
    }
}

void CQvSurfOffsetArrowsEntity::subViewportDraw(OdGiViewportDraw* draw) const {
  if (!draw || m_arrows.empty() || m_arrows.front().empty())
    return;
  const OdGePoint3d origin = m_arrows.front().front().shaft.startPoint();
  OdGePoint2d density;
  draw->viewport().getNumPixelsInUnitSquare(origin, density);
  // The first draw has no earlier density, so the ratio below becomes 1 and the length is kept.
  if (m_pixelDensity.x == 0)
    m_pixelDensity = density;
  // Zooming in from 10 to 20 pixels per unit turns a length of 5 into 2.5, which is 50 pixels both
  // times.
  const double length = density.x != 0 ? m_pixelDensity.x / density.x * m_arrowLength : m_arrowLength;
  const_cast<CQvSurfOffsetArrowsEntity*>(this)->updateGeometry(length);
  // Stored only after the length was scaled from the old density; the next draw starts from this
  // pair.
  m_pixelDensity = density;
  auto drawEntries = [&](const std::vector<Entry>& entries) {
    for (const Entry& entry : entries)
      for (const Arrow& arrow : entry) {
        draw->geometry().draw(&arrow.shaft);
        draw->geometry().draw(&arrow.head1);
        draw->geometry().draw(&arrow.head2);
      }
  };
  if (m_mode == kArrows || m_mode == kBoth)
    drawEntries(m_arrows);
  if (m_mode == kFlipped || m_mode == kBoth)
    drawEntries(m_flippedArrows);
}
